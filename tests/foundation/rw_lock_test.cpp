#include "foundation/rw_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace verdiq {
namespace {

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
    EXPECT_FALSE(AnotherThreadCanRead(lock_));
  }
  const SharedGuard read(lock_);
  EXPECT_FALSE(std::async(std::launch::async, [&] { return lock_.LockExclusive(false); }).get());
  EXPECT_TRUE(AnotherThreadCanRead(lock_));
}

TEST_P(RWLockTest, ReadersNeverSeeHalfAWrite) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 500;
  int first = 0;
  int second = 0;
  std::atomic<int> torn = 0;
  const auto work = [&] {
    for (int round = 0; round < kRounds; ++round) {
      {
        const ExclusiveGuard write(lock_);
        ++first;
        const SharedGuard nested(lock_);
        ++second;
      }
      const SharedGuard read(lock_);
      const int seen = first;
      const SharedGuard nested(lock_);
      torn += seen != second;
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(second, kThreads * kRounds);
}

TEST(RWLock, TrackedReadersQueueBehindAWaitingWriterButNestedReadsPass) {
  RWLock lock(RWLock::Readers::kTracked);
  lock.LockShared();
  std::thread writer([&] { const ExclusiveGuard write(lock); });
  while (AnotherThreadCanRead(lock)) std::this_thread::yield();
  ASSERT_TRUE(lock.LockShared(false));
  lock.UnlockShared();
  lock.UnlockShared();
  writer.join();
}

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
  EXPECT_TRUE(last.LockShared(false));
  EXPECT_TRUE(AnotherThreadCanRead(*locks.front()));

  // Not in the order taken, so that entries also leave the middle of the thread's list.
  last.UnlockShared();
  for (size_t i = 0; i < kLocks; i += 2) locks[i]->UnlockShared();
  for (size_t i = 1; i < kLocks; i += 2) locks[i]->UnlockShared();
  writer.join();
  for (const auto& lock : locks) {
    ASSERT_TRUE(lock->LockExclusive(false));
    lock->UnlockExclusive();
  }
}

}  // namespace
}  // namespace verdiq
