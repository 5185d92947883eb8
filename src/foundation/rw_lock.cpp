#include "foundation/rw_lock.h"

#include <new>
#include <thread>

#include "platform/thread.h"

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

// How often the calling thread has taken one tracked lock shared.
struct ReadDepth {
  uint64_t lock;
  uint32_t depth;
  ReadDepth* next;
};

// One system slot for every tracked lock: it holds the first of the thread's read depths, a list
// of the locks that the thread reads now. An entry goes when its depth reaches 0, so the list is
// short, and a thread that ends holds no list.
ThreadSlot& ReadDepthSlot() noexcept {
  static ThreadSlot slot;
  return slot;
}

ReadDepth* FindReadDepth(uint64_t lock) noexcept {
  auto* entry = reinterpret_cast<ReadDepth*>(ReadDepthSlot().Get());
  while (entry && entry->lock != lock) entry = entry->next;
  return entry;
}

// Null when there is no memory for it.
ReadDepth* AddReadDepth(uint64_t lock) noexcept {
  ThreadSlot& slot = ReadDepthSlot();
  if (!slot.IsValid()) return nullptr;
  auto* entry = new (std::nothrow) ReadDepth{lock, 0, reinterpret_cast<ReadDepth*>(slot.Get())};
  // The system may need memory of its own to store the first value of a thread.
  if (entry && !slot.Set(reinterpret_cast<uintptr_t>(entry))) {
    delete entry;
    return nullptr;
  }
  return entry;
}

void RemoveReadDepth(const ReadDepth* gone) noexcept {
  ThreadSlot& slot = ReadDepthSlot();
  auto* entry = reinterpret_cast<ReadDepth*>(slot.Get());
  if (entry == gone) {
    slot.Set(reinterpret_cast<uintptr_t>(entry->next));
  } else {
    while (entry->next != gone) entry = entry->next;
    entry->next = gone->next;
  }
  delete gone;
}

uint64_t NewLockId() noexcept {
  static std::atomic<uint64_t> last = 0;
  return ++last;
}

}  // namespace

RWLock::RWLock(Readers readers) noexcept
    : id_(readers == Readers::kTracked ? NewLockId() : kUntracked) {}

bool RWLock::EnterGate(bool wait) noexcept {
  if (!wait) return gate_.try_lock();
  gate_.lock();
  return true;
}

bool RWLock::TakeFirstRead(bool wait, bool queue_behind_writers) noexcept {
  const bool may_pass_writers = !queue_behind_writers || writers_ <= 0;
  if (may_pass_writers && AtomicAddIfAtLeast(readers_, 0, +1)) return true;
  if (!EnterGate(wait)) return false;
  // A count still below zero is our own exclusive hold, which covers this read.
  AtomicAddIfAtLeast(readers_, 0, +1);
  gate_.unlock();
  return true;
}

bool RWLock::LockShared(bool wait) noexcept {
  if (!TracksReaders()) return TakeFirstRead(wait, false);
  if (ReadDepth* entry = FindReadDepth(id_)) {
    ++entry->depth;
    return true;
  }
  ReadDepth* entry = AddReadDepth(id_);
  if (!entry) return TakeUntrackedRead(wait);
  // A reader without an entry may be this thread, and then a waiting writer waits for it.
  if (!TakeFirstRead(wait, untracked_reads_ == 0)) {
    RemoveReadDepth(entry);
    return false;
  }
  entry->depth = 1;
  return true;
}

// Without memory for its entry, a read cannot be told from a nested one later, so it passes
// waiting writers as an untracked read does, and so do all reads that follow until it is released.
bool RWLock::TakeUntrackedRead(bool wait) noexcept {
  ++untracked_reads_;
  if (TakeFirstRead(wait, false)) return true;
  --untracked_reads_;
  return false;
}

// A read of a tracked lock that has no entry was taken untracked. Where the thread holds both
// kinds, it does not matter which one a release ends.
void RWLock::UnlockShared() noexcept {
  if (TracksReaders()) {
    if (ReadDepth* entry = FindReadDepth(id_)) {
      if (--entry->depth > 0) return;
      RemoveReadDepth(entry);
    } else {
      // Never below 0, also for a release after the thread's slot went with the module.
      AtomicAddIfAtLeast(untracked_reads_, 1, -1);
    }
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
