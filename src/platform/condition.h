// A lock, and a condition variable that waits under it.
//
// On Windows they are the system's own. The thread runtime's condition variable gives each thread
// that waits on it a record of its own (a duplicate of the thread's handle, an event, memory and
// the first time a thread-local slot), which a DLL that is unloaded leaves behind in a host's
// threads that live on: each DLL has its own copy of that runtime.
#pragma once

#include <chrono>
#include <mutex>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <condition_variable>
#endif

namespace verdiq {

#ifdef _WIN32

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() noexcept { AcquireSRWLockExclusive(&lock_); }
  bool try_lock() noexcept { return TryAcquireSRWLockExclusive(&lock_) != 0; }
  void unlock() noexcept { ReleaseSRWLockExclusive(&lock_); }
  SRWLOCK* native_handle() noexcept { return &lock_; }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

// The part of std::condition_variable that Verdiq uses.
class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  void notify_one() noexcept { WakeConditionVariable(&condition_); }
  void notify_all() noexcept { WakeAllConditionVariable(&condition_); }

  template <class Predicate>
  void wait(std::unique_lock<Mutex>& lock, Predicate done) {
    while (!done()) SleepOnce(lock, INFINITE);
  }

  // False when the time ran out with `done` still false.
  template <class Rep, class Period, class Predicate>
  bool wait_for(std::unique_lock<Mutex>& lock, std::chrono::duration<Rep, Period> timeout,
                Predicate done) {
    using std::chrono::milliseconds;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      const auto left =
          std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= milliseconds::zero()) return false;
      SleepOnce(lock, static_cast<DWORD>(std::min<int64_t>(left.count(), INFINITE - 1)));
    }
    return true;
  }

 private:
  // Returns when woken, spuriously or when the time runs out.
  void SleepOnce(std::unique_lock<Mutex>& lock, DWORD timeout_ms) noexcept {
    SleepConditionVariableSRW(&condition_, lock.mutex()->native_handle(), timeout_ms, 0);
  }

  CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};

#else

using Mutex = std::mutex;
using ConditionVariable = std::condition_variable;

#endif

}  // namespace verdiq
