#include "foundation/worker_thread.h"

#include <atomic>

namespace verdiq {
namespace {

// Shared with the thread, which may outlive its owner when it is let go.
struct WakeState {
  Event wake{Event::Kind::kAutoReset};
  std::atomic<bool> running = true;
};

}  // namespace

struct WorkerThread::Running {
  std::shared_ptr<WakeState> state = std::make_shared<WakeState>();
  Thread thread;
};

WorkerThread::WorkerThread() noexcept = default;
WorkerThread::~WorkerThread() { StopWait(); }

HRESULT WorkerThread::Start(std::function<void()> on_wake) noexcept {
  if (!on_wake) return E_INVALIDARG;
  StopWait();
  return TranslateExceptions([&] {
    auto running = std::make_unique<Running>();
    RETURN_IF_FAILED(running->thread.Start([state = running->state, work = std::move(on_wake)] {
      while (state->wake.Wait() && state->running) work();
    }));
    running_ = std::move(running);
    return S_OK;
  });
}

bool WorkerThread::Signal() noexcept {
  if (running_) running_->state->wake.Set();
  return IsStarted();
}

void WorkerThread::Stop(const StopOptions& options) noexcept {
  if (!running_) return;
  running_->state->running = false;
  Signal();
  Thread& thread = running_->thread;
  if (!thread.Join(options.timeout_ms, options.pump_messages) && options.terminate) {
    thread.Terminate();
  }
  running_.reset();
}

}  // namespace verdiq
