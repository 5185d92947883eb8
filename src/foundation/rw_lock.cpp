#include "foundation/rw_lock.h"

#include <thread>

namespace verdiq {
namespace {

// A writer that waits for readers yields, and sleeps once in this many passes.
constexpr uint32_t kPassesPerSleep = 128;

// Each adds `delta` only while the cell is within the bound, and tells whether it did.
bool AtomicAddIfAtLeast(std::atomic<int32_t>& cell, int32_t bound, int32_t delta) noexcept {
  for (int32_t seen = bound; seen >= bound;) {
    if (cell.compare_exchange_weak(seen, seen + delta)) return true;
  }
  return false;
}

bool AtomicAddIfAtMost(std::atomic<int32_t>& cell, int32_t bound, int32_t delta) noexcept {
  for (int32_t seen = bound; seen <= bound;) {
    if (cell.compare_exchange_weak(seen, seen + delta)) return true;
  }
  return false;
}

}  // namespace

RWLock::RWLock(Readers readers) noexcept {
  if (readers == Readers::kTracked) read_depth_.emplace();
}

bool RWLock::EnterGate(bool wait) noexcept {
  if (!wait) return gate_.try_lock();
  gate_.lock();
  return true;
}

bool RWLock::TakeFirstRead(bool wait) noexcept {
  const bool may_pass_writers = !TracksReaders() || writers_ <= 0;
  if (may_pass_writers && AtomicAddIfAtLeast(readers_, 0, +1)) return true;
  if (!EnterGate(wait)) return false;
  // A count still below zero is our own exclusive hold, which covers this read.
  AtomicAddIfAtLeast(readers_, 0, +1);
  gate_.unlock();
  return true;
}

bool RWLock::LockShared(bool wait) noexcept {
  if (!TracksReaders()) return TakeFirstRead(wait);
  const uintptr_t depth = read_depth_->Get();
  if (depth == 0 && !TakeFirstRead(wait)) return false;
  read_depth_->Set(depth + 1);
  return true;
}

void RWLock::UnlockShared() noexcept {
  if (TracksReaders()) {
    const uintptr_t depth = read_depth_->Get();
    read_depth_->Set(depth - 1);
    if (depth > 1) return;
  }
  AtomicAddIfAtLeast(readers_, 1, -1);
}

bool RWLock::LockExclusive(bool wait) noexcept {
  if (!EnterGate(wait)) return false;
  ++writers_;
  for (uint32_t pass = 1; !AtomicAddIfAtMost(readers_, 0, -1); ++pass) {
    if (!wait) {
      --writers_;
      gate_.unlock();
      return false;
    }
    if (pass % kPassesPerSleep == 0) {
      SleepMilliseconds(1);
    } else {
      std::this_thread::yield();
    }
  }
  return true;
}

void RWLock::UnlockExclusive() noexcept {
  AtomicAddIfAtMost(readers_, -1, +1);
  --writers_;
  gate_.unlock();
}

}  // namespace verdiq
