#include "foundation/rw_lock.h"

#include <gtest/gtest.h>

#include <future>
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

}  // namespace
}  // namespace verdiq
