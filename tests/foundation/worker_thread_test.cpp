/*
 * Starts, signals and stops a worker thread, with events and counters that show when its function
 * runs. Covered are repeated starts, a stop that ends the thread by force, and one that leaves it
 * running.
 */
#include "foundation/worker_thread.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "support/check.h"

namespace verdiq {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, RunsOnceForEachSignalAndRestarts) {
  WorkerThread worker;
  // Stopping before the first start must do no harm.
  worker.StopWait();
  EXPECT_FALSE(worker.Signal());
  Event done(Event::Kind::kAutoReset);
  int runs = 0;
  for (int round = 1; round <= 50; ++round) {
    // No stop comes between rounds, so a start must also cope with the thread of the round before.
    ASSERT_OK(worker.Start([&] {
      ++runs;
      done.Set();
    }));
    ASSERT_TRUE(worker.Signal());
    done.Wait();
    ASSERT_EQ(runs, round);
  }
  worker.Stop({.pump_messages = true});
  EXPECT_EQ(runs, 50);
  EXPECT_FALSE(worker.IsStarted());
}

TEST(WorkerThread, NothingRunsOnAfterAStopWithTermination) {
  std::atomic<int> steps = 0;
  WorkerThread worker;
  ASSERT_OK(worker.Start([&] {
    const auto end = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < end) ++steps;
  }));
  worker.Signal();
  while (steps == 0) std::this_thread::yield();
  // The function ignores the stop and would run for 300 ms, so the 10 ms pass and the thread is
  // terminated.
  worker.Stop({.timeout_ms = 10, .terminate = true});
  const int at_stop = steps;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(steps, at_stop);
}

TEST(WorkerThread, OneThatIsLetGoOutlivesItsOwner) {
  struct Events {
    Event entered{Event::Kind::kManualReset};
    Event proceed{Event::Kind::kManualReset};
  };
  auto events = std::make_shared<Events>();
  {
    WorkerThread worker;
    ASSERT_OK(worker.Start([events] {
      events->entered.Set();
      events->proceed.Wait();
    }));
    worker.Signal();
    events->entered.Wait();
    // Without termination the blocked thread is let go, and its copy of the pointer keeps the
    // events alive.
    worker.Stop({.timeout_ms = 10});
    EXPECT_FALSE(worker.IsStarted());
  }
  events->proceed.Set();
  // The thread drops its copy as it ends.
  while (events.use_count() > 1) std::this_thread::yield();
}

}  // namespace
}  // namespace verdiq
