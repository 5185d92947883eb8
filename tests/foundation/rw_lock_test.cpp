/*
 * Tests of a reader-writer lock that its owner may take again, run on real threads with and
 * without tracked readers. Other threads probe the lock with attempts that do not wait, and a
 * refused attempt shows that a writer holds it or waits for it. The global allocation operators
 * are replaced, so that a thread can make its own next nothrow allocation fail and drive the lock
 * into the case where a read gets no entry. Waits that could hang on a broken lock are mostly
 * bounded by deadlines, and a read that holds a writer back is released before that writer is
 * joined.
 */
#include "foundation/rw_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

// Of this thread's allocations by `new (std::nothrow)`, this many fail from the next one on.
thread_local int failing_allocations = 0;

}  // namespace

// All four, so that a sanitizer sees each block freed as it was allocated.
void* operator new(size_t size) {
  void* block = std::malloc(size);
  return block ? block : throw std::bad_alloc();
}
// The counter is per thread, so a thread that arms it cannot make an allocation in another thread
// fail.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (failing_allocations > 0) {
    --failing_allocations;
    return nullptr;
  }
  return std::malloc(size);
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace verdiq {
namespace {

using namespace std::chrono_literals;

// The launch policy forces a separate thread, which holds nothing on the lock yet, so its read
// counts as a first one. It does not wait, and it gives a read back on the thread that took it.
bool AnotherThreadCanRead(RWLock& lock) {
  return std::async(std::launch::async,
                    [&] {
                      const bool taken = lock.LockShared(false);
                      if (taken) lock.UnlockShared();
                      return taken;
                    })
      .get();
}

class RWLockTest : public testing::TestWithParam<RWLock::Readers> {
 protected:
  RWLock lock_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Both, RWLockTest,
                         testing::Values(RWLock::Readers::kUntracked, RWLock::Readers::kTracked));

TEST_P(RWLockTest, AWriterMayLockAgainAndStaysAlone) {
  {
    const ExclusiveGuard outer(lock_);
    { const SharedGuard read(lock_); }
    { const ExclusiveGuard write(lock_); }
    // The inner guards are gone by now, but the outer one must still keep others out.
    EXPECT_FALSE(AnotherThreadCanRead(lock_));
  }
  const SharedGuard read(lock_);
  // No unlock follows in the lambda, because the attempt has to fail while this thread reads.
  EXPECT_FALSE(std::async(std::launch::async, [&] { return lock_.LockExclusive(false); }).get());
  EXPECT_TRUE(AnotherThreadCanRead(lock_));
}

TEST_P(RWLockTest, ReadersNeverSeeHalfAWrite) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 500;
  // Plain integers on purpose: the lock alone orders the accesses to them.
  int first = 0;
  int second = 0;
  std::atomic<int> torn = 0;
  const auto work = [&] {
    for (int round = 0; round < kRounds; ++round) {
      {
        const ExclusiveGuard write(lock_);
        ++first;
        // Taken between the two increments: if a nested read, or its release, opened the lock,
        // other threads could see first ahead of second.
        const SharedGuard nested(lock_);
        ++second;
      }
      const SharedGuard read(lock_);
      const int seen = first;
      // Taken between the two loads. It must neither let a writer in, which would make the values
      // differ, nor queue behind one, which would wait for the read held here.
      const SharedGuard nested(lock_);
      torn += seen != second;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(torn, 0);
  // 4 threads of 500 rounds make 2000, and one lost increment would show. No lock is needed after
  // the joins.
  EXPECT_EQ(second, kThreads * kRounds);
}

TEST(RWLock, TrackedReadersQueueBehindAWaitingWriterButNestedReadsPass) {
  RWLock lock(RWLock::Readers::kTracked);
  lock.LockShared();
  std::thread writer([&] { const ExclusiveGuard write(lock); });
  while (AnotherThreadCanRead(lock)) std::this_thread::yield();
  // The loop has ended, so the writer is waiting and first reads are refused. This thread already
  // holds a read and must still get a second one at once.
  ASSERT_TRUE(lock.LockShared(false));
  lock.UnlockShared();
  lock.UnlockShared();
  writer.join();
}

// Once the writer waits, a first read by another thread queues behind it.
bool AFirstReadQueuesBehindAWaitingWriter(RWLock& lock) {
  lock.LockShared();
  std::thread writer([&] { const ExclusiveGuard write(lock); });
  bool queued = false;
  // Bounds the probing, so that a lock that never queues readers gives false and not an endless
  // loop.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!queued && std::chrono::steady_clock::now() < deadline) {
    queued = !AnotherThreadCanRead(lock);
  }
  // Must come before the join, since the writer cannot finish while this read is held.
  lock.UnlockShared();
  writer.join();
  return queued;
}

TEST(RWLock, AReadWithoutMemoryForItsEntryIsTakenAgainPastAWaitingWriter) {
  struct Scene {
    RWLock lock{RWLock::Readers::kTracked};
    bool untracked = false;
    std::promise<void> read_again;
  };
  // Shared with the threads, which would be left waiting for each other should the test fail.
  const auto scene = std::make_shared<Scene>();
  std::future<void> read_again = scene->read_again.get_future();
  std::thread reader([scene] {
    // Set inside the reader, as the counter belongs to the thread that allocates.
    failing_allocations = 1;
    scene->lock.LockShared();
    // Zero proves that the read did ask for memory and was refused it; otherwise the test would
    // exercise the ordinary path.
    scene->untracked = failing_allocations == 0;
    std::thread writer([scene] { const ExclusiveGuard write(scene->lock); });
    // Time for the writer to begin its wait for the read above.
    std::this_thread::sleep_for(50ms);
    // Waits if the lock takes it for a first read. Reader and writer would then wait for each
    // other, and the promise below would stay unset.
    scene->lock.LockShared();
    scene->read_again.set_value();
    scene->lock.UnlockShared();
    scene->lock.UnlockShared();
    writer.join();
  });
  // On a timeout the reader can't be joined, so it is let go and keeps the scene alive through its
  // own pointer.
  if (read_again.wait_for(10s) != std::future_status::ready) {
    reader.detach();
    FAIL() << "the second read waits for the writer, which waits for the first";
  }
  reader.join();
  EXPECT_TRUE(scene->untracked);
  // With both reads released, readers queue behind writers again.
  EXPECT_TRUE(AFirstReadQueuesBehindAWaitingWriter(scene->lock));
}

// One thread holds a read on 5000 locks at once, and a waiting writer on the last must affect that
// lock only.
TEST(RWLock, EachOfThousandsOfTrackedLocksKeepsItsOwnReadersApart) {
  constexpr size_t kLocks = 5000;
  std::vector<std::unique_ptr<RWLock>> locks;
  for (size_t i = 0; i < kLocks; ++i) {
    locks.push_back(std::make_unique<RWLock>(RWLock::Readers::kTracked));
    locks.back()->LockShared();
  }
  RWLock& last = *locks.back();
  std::thread writer([&] { const ExclusiveGuard write(last); });
  bool queued = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!queued && std::chrono::steady_clock::now() < deadline) {
    queued = !AnotherThreadCanRead(last);
  }
  EXPECT_TRUE(queued) << "a first read passed the waiting writer";
  // A second read on the same lock, so this thread now holds two there and one on each of the
  // others.
  EXPECT_TRUE(last.LockShared(false));
  EXPECT_TRUE(AnotherThreadCanRead(*locks.front()));

  // Not in the order taken, so that entries also leave the middle of the thread's list.
  last.UnlockShared();
  // Even indexes first, then odd ones. The last index, 4999, is odd, so the writer gets its lock
  // only near the end of the second loop.
  for (size_t i = 0; i < kLocks; i += 2) locks[i]->UnlockShared();
  for (size_t i = 1; i < kLocks; i += 2) locks[i]->UnlockShared();
  writer.join();
  for (const auto& lock : locks) {
    // Succeeds only if no read was left behind or released on the wrong lock.
    ASSERT_TRUE(lock->LockExclusive(false));
    lock->UnlockExclusive();
  }
}

}  // namespace
}  // namespace verdiq
