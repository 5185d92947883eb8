#include "foundation/band_worker_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "support/check.h"

namespace verdiq {
namespace {

std::vector<std::thread::id> ThreadsOfBands(BandWorkerPool& pool, int count) {
  std::vector<std::thread::id> threads(count);
  EXPECT_OK(pool.Run(count, [&](int band, int) {
    threads.at(band) = std::this_thread::get_id();
    return S_OK;
  }));
  return threads;
}

TEST(BandWorkerPool, GivesEachBandAThreadAndKeepsThem) {
  BandWorkerPool pool;
  const auto threads = ThreadsOfBands(pool, 4);
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_EQ(std::set(threads.begin(), threads.end()).size(), 4u);
  EXPECT_EQ(ThreadsOfBands(pool, 2)[1], threads[1]);
  EXPECT_EQ(ThreadsOfBands(pool, 4), threads);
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
  const auto slow = [](int band, int) {
    if (band == 1) std::this_thread::sleep_for(std::chrono::milliseconds(450));
    return S_OK;
  };
  EXPECT_RESULT(pool.Run(2, slow, 10), kTimeout);
  EXPECT_NE(ThreadsOfBands(pool, 2)[1], std::thread::id());
}

}  // namespace
}  // namespace verdiq
