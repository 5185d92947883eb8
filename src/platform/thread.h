// A system thread that can be waited for with a time limit, which std::thread cannot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/event.h"
#include "platform/result.h"

namespace verdiq {

class Thread {
 public:
  Thread() noexcept;
  // Lets go of a thread that has not been joined; it runs on.
  ~Thread();

  // Runs `body` in COM's multithreaded apartment. An exception ends the thread, not the process.
  HRESULT Start(std::function<void()> body) noexcept;

  // True when the thread has ended. With `pump_messages` the caller's window messages are served
  // meanwhile, and a quit message ends the wait; Linux has none.
  bool Join(uint32_t timeout_ms, bool pump_messages) noexcept;

  // Returns when the thread runs no more. Windows kills it. Linux cannot kill one thread without
  // leaving its locks held or aborting the process, so there this waits for it to end.
  void Terminate() noexcept;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

// Keeps the calling thread in COM's multithreaded apartment.
class ComApartment {
 public:
  ComApartment() noexcept : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (joined_) CoUninitialize();
  }

 private:
  const bool joined_;
};

// What every thread's entry point does with its body.
inline void RunThreadBody(const std::function<void()>& body) noexcept {
  const ComApartment apartment;
  TranslateExceptions([&] {
    body();
    return S_OK;
  });
}

// Lets other threads run for about `ms` milliseconds. On Windows the system's own wait, for the
// reason that platform/condition.h gives.
void SleepMilliseconds(uint32_t ms) noexcept;

// One number for each thread. When the system has no slot left, it is invalid and always reads 0;
// so it is once it is destroyed, for code that runs later while the module is unloaded.
class ThreadSlot {
 public:
  ThreadSlot() noexcept;
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;
  ~ThreadSlot();

  bool IsValid() const noexcept { return index_ != kNone; }
  uintptr_t Get() const noexcept;
  // False when the slot is invalid, or when the system has no memory to store the value.
  bool Set(uintptr_t value) noexcept;

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  uint32_t index_ = kNone;
};

}  // namespace verdiq
