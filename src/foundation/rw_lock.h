// A reader/writer lock that its holder may take again, and its scope guards.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/crit_section.h"

namespace verdiq {

// A reader may read again, and a writer may read or write again. A reader must not ask to write: it
// would wait for its own release. Reading costs one compare-exchange while nobody writes.
class RWLock {
 public:
  enum class Readers {
    // A nested read cannot be told from a first one, so every reader passes a waiting writer.
    kUntracked,
    // Counted for each thread, so that first-time readers queue behind a waiting writer. A thread
    // keeps one list for all such locks, of those that it reads now, so that no number of locks
    // uses up anything of the system's.
    kTracked,
  };

  explicit RWLock(Readers readers = Readers::kUntracked) noexcept;

  // False only when not waiting.
  bool LockShared(bool wait = true) noexcept;
  bool LockExclusive(bool wait = true) noexcept;
  void UnlockShared() noexcept;
  void UnlockExclusive() noexcept;

 private:
  bool TracksReaders() const noexcept { return id_ != kUntracked; }
  bool EnterGate(bool wait) noexcept;
  bool TakeFirstRead(bool wait, bool queue_behind_writers) noexcept;
  bool TakeUntrackedRead(bool wait) noexcept;

  static constexpr uint64_t kUntracked = 0;

  CritSection gate_;  // Held by a writer throughout; readers pass it only to wait for one.
  std::atomic<int32_t> readers_ = 0;  // Below zero: the depth of the writer's hold.
  std::atomic<int32_t> writers_ = 0;  // Inside the gate, waiting or holding.
  // Reads of a tracked lock that found no memory for their entry. While there are any, no reader
  // queues behind a waiting writer: it cannot be told whether the reader is one of those, which
  // the writer waits for.
  std::atomic<int32_t> untracked_reads_ = 0;
  // Names the lock in the readers' tables. No two locks of the process share it, so a lock made
  // where another one was destroyed finds none of the old one's entries.
  const uint64_t id_;
};

class RWLockGuard {
 public:
  enum Mode { kShared, kExclusive };

  RWLockGuard(RWLock& lock, Mode mode) noexcept : lock_(lock), mode_(mode) {
    mode_ == kExclusive ? lock_.LockExclusive() : lock_.LockShared();
  }
  RWLockGuard(const RWLockGuard&) = delete;
  RWLockGuard& operator=(const RWLockGuard&) = delete;
  ~RWLockGuard() { mode_ == kExclusive ? lock_.UnlockExclusive() : lock_.UnlockShared(); }

 private:
  RWLock& lock_;
  const Mode mode_;
};

struct SharedGuard : RWLockGuard {
  explicit SharedGuard(RWLock& lock) noexcept : RWLockGuard(lock, kShared) {}
};

struct ExclusiveGuard : RWLockGuard {
  explicit ExclusiveGuard(RWLock& lock) noexcept : RWLockGuard(lock, kExclusive) {}
};

}  // namespace verdiq
