#include "foundation/band_worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "support/check.h"

namespace verdiq {
namespace {

// Holds each thread that arrives until `count` have. A mutex and a condition variable, since the
// atomic waits behind std::latch lose a wake-up now and then in the Windows build's C++ library.
class Rendezvous {
 public:
  explicit Rendezvous(int count) : missing_(count) {}

  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--missing_ == 0) all_here_.notify_all();
    all_here_.wait(lock, [this] { return missing_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_here_;
  int missing_;
};

// Each band stays until all have come, which takes a thread for each.
std::set<std::thread::id> ThreadsOfBands(BandWorkerPool& pool, int count) {
  std::vector<std::thread::id> threads(count);
  Rendezvous all_here(count);
  EXPECT_OK(pool.Run(count, [&](int band, int) {
    threads.at(band) = std::this_thread::get_id();
    all_here.ArriveAndWait();
    return S_OK;
  }));
  return {threads.begin(), threads.end()};
}

TEST(BandWorkerPool, RunsBandsAtOnceAndKeepsItsThreads) {
  BandWorkerPool pool;
  const auto threads = ThreadsOfBands(pool, 4);
  EXPECT_EQ(threads.size(), 4u);
  EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
  EXPECT_EQ(ThreadsOfBands(pool, 4), threads);
}

TEST(BandWorkerPool, RunsEachBandOnceThoughWorkersWakeLate) {
  BandWorkerPool pool;
  for (int round = 0; round < 500; ++round) {
    std::vector<int> runs(1 + round % 6);
    ASSERT_OK(pool.Run(static_cast<int>(runs.size()), [&](int band, int) {
      ++runs.at(band);
      return S_OK;
    }));
    ASSERT_EQ(runs, std::vector<int>(runs.size(), 1));
  }
}

TEST(BandWorkerPool, AnswersTheFirstFailureOrElseTheFirstResult) {
  BandWorkerPool pool;
  EXPECT_RESULT(pool.Run(3, [](int band, int) { return band == 0 ? S_FALSE : S_OK; }), S_FALSE);
  const auto failing = [](int band, int) {
    if (band == 1) throw std::bad_alloc();
    return band == 2 ? E_FAIL : S_OK;
  };
  EXPECT_RESULT(pool.Run(3, failing), E_OUTOFMEMORY);
  EXPECT_RESULT(pool.Run(-5, [](int, int count) { return count == 1 ? S_OK : E_FAIL; }), S_OK);
}

TEST(BandWorkerPool, ReportsATimeOutAndWorksAgain) {
  BandWorkerPool pool;
  // No latch here: a thread that is stopped by force must hold no lock.
  std::atomic<bool> worker_here = false;
  const auto slow_on_worker = [&, caller = std::this_thread::get_id()](int, int) {
    if (std::this_thread::get_id() != caller) {
      worker_here = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(450));
    }
    while (!worker_here) std::this_thread::yield();
    return S_OK;
  };
  EXPECT_RESULT(pool.Run(2, slow_on_worker, 10), kTimeout);
  EXPECT_EQ(ThreadsOfBands(pool, 2).size(), 2u);
}

}  // namespace
}  // namespace verdiq
