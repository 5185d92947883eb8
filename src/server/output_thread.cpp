/*
 * Passes frames one at a time to a worker thread, one frame deep: Exchange leaves a frame in
 * pending_ and collects the previous result from processed_, while busy_, guarded by mutex_, says
 * whether the thread still owes one.
 */
#include "server/output_thread.h"

#include <chrono>

namespace verdiq {
namespace {

constexpr std::chrono::milliseconds kLongestWait{1000};

}  // namespace

HRESULT OutputThread::Start() {
  const std::lock_guard guard(mutex_);
  return EnsureStarted();
}

HRESULT OutputThread::EnsureStarted() {
  return thread_.IsStarted() ? S_OK : thread_.Start([this] { ProcessPending(); });
}

HRESULT OutputThread::Exchange(ComPtr<IQFrame> input, ComPtr<IQFrame>* previous) {
  std::unique_lock guard(mutex_);
  RETURN_IF_FAILED(EnsureStarted());
  // After a timeout the late result stays in processed_ for a later call.
  if (!became_idle_.wait_for(guard, kLongestWait, [this] { return !busy_; })) return S_OK;
  *previous = std::move(processed_);
  pending_ = std::move(input);
  busy_ = true;
  thread_.Signal();
  return S_OK;
}

void OutputThread::ProcessPending() {
  std::unique_lock guard(mutex_);
  ComPtr<IQFrame> input = std::move(pending_);
  guard.unlock();

  // Runs unlocked, since a waiting Exchange needs the mutex back before it can time out.
  ComPtr<IQFrame> result = work_(*input);
  input.Reset();

  guard.lock();
  processed_ = std::move(result);
  busy_ = false;
  became_idle_.notify_all();
}

}  // namespace verdiq
