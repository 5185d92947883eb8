// An event that threads wait for.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/condition.h"

namespace verdiq {

// A time-out, in milliseconds, that never ends.
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

class Event {
 public:
  enum class Kind {
    kAutoReset,    // One wait takes the signal.
    kManualReset,  // It stays until `Reset`.
  };

  explicit Event(Kind kind, bool signalled = false) : kind_(kind), signalled_(signalled) {}

  // Notifies under the lock, so that a waiter may destroy the event as soon as its wait returns.
  void Set() noexcept {
    const std::lock_guard guard(mutex_);
    signalled_ = true;
    changed_.notify_all();
  }

  void Reset() noexcept {
    const std::lock_guard guard(mutex_);
    signalled_ = false;
  }

  // False when the time ran out.
  bool Wait(uint32_t timeout_ms = kInfinite) noexcept {
    std::unique_lock guard(mutex_);
    const auto is_signalled = [this] { return signalled_; };
    if (timeout_ms == kInfinite) {
      changed_.wait(guard, is_signalled);
    } else if (!changed_.wait_for(guard, std::chrono::milliseconds(timeout_ms), is_signalled)) {
      return false;
    }
    if (kind_ == Kind::kAutoReset) signalled_ = false;
    return true;
  }

 private:
  const Kind kind_;
  Mutex mutex_;
  ConditionVariable changed_;
  bool signalled_;
};

}  // namespace verdiq
