/*
 * Runs a body on a std::thread and keeps one value per thread in a pthread key. Start shares an
 * event with the new thread, which sets it once the body is over; Join waits on that event before
 * it joins. Dropping the record without a Join lets the thread run on alone.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace verdiq {

struct Thread::Native {
  ~Native() {
    // Destroying a std::thread that is still joinable would end the process.
    if (thread.joinable()) thread.detach();
  }

  // Shared, because a thread that was let go outlives this record.
  std::shared_ptr<Event> finished = std::make_shared<Event>(Event::Kind::kManualReset);
  std::thread thread;
};

Thread::Thread() noexcept = default;
Thread::~Thread() = default;

HRESULT Thread::Start(std::function<void()> body) noexcept try {
  auto native = std::make_unique<Native>();
  native->thread = std::thread([run = std::move(body), finished = native->finished] {
    RunThreadBody(run);
    finished->Set();
  });
  native_ = std::move(native);
  return S_OK;
} catch (const std::system_error& error) {
  errno = error.code().value();
  return LastErrorResult();
} catch (...) {
  return CaughtResult();
}

bool Thread::Join(uint32_t timeout_ms, bool /*pump_messages*/) noexcept {
  if (!native_) return true;
  // A std::thread has no join with a time limit, so the event carries the timeout.
  if (!native_->finished->Wait(timeout_ms)) return false;
  native_->thread.join();
  native_.reset();
  return true;
}

// Waits without a limit until the body ends by itself; nothing interrupts it.
void Thread::Terminate() noexcept { Join(kInfinite, false); }

void SleepMilliseconds(uint32_t ms) noexcept {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ThreadSlot::ThreadSlot() noexcept {
  if (pthread_key_t key{}; pthread_key_create(&key, nullptr) == 0) index_ = key;
}

// The system gives the number of a deleted key to the next one made, perhaps by another library.
ThreadSlot::~ThreadSlot() {
  if (IsValid()) pthread_key_delete(std::exchange(index_, kNone));
}

uintptr_t ThreadSlot::Get() const noexcept {
  return IsValid() ? reinterpret_cast<uintptr_t>(pthread_getspecific(index_)) : 0;
}

bool ThreadSlot::Set(uintptr_t value) noexcept {
  return IsValid() && pthread_setspecific(index_, reinterpret_cast<void*>(value)) == 0;
}

}  // namespace verdiq
