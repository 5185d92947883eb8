// Runs one job at a time as bands on a few threads, which are kept from job to job.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "foundation/worker_thread.h"
#include "platform/event.h"
#include "verdiq/com.h"

namespace verdiq {

// Calls are the owner's to serialise.
class BandWorkerPool {
 public:
  using Job = std::function<HRESULT(int band, int count)>;

  // Runs `count` bands, at least one, on as many threads. This thread is one of them, and the
  // others are started when first needed. Each takes the next band that is left, so a worker that
  // finds no free processor holds nothing up, and a band must not wait for another.
  //
  // Answers the first failure in band order, or else band 0's result. When the workers outlast the
  // time-out they are stopped by force, and the answer is kTimeout.
  HRESULT Run(int count, const Job& job, uint32_t timeout_ms = kInfinite) noexcept;

  // Ends the workers' threads. The next `Run` starts new ones.
  void StopWorkers() noexcept { workers_.clear(); }

 private:
  HRESULT StartWorkers(int count);
  void Post(int count, const Job& job);
  void TakeBands() noexcept;

  // A worker may wake long after its job is done. It then finds no band, or one of a later job.
  std::mutex mutex_;
  const Job* job_ = nullptr;
  int next_band_ = 0;
  int unfinished_ = 0;
  std::vector<HRESULT> results_;  // One for each band.
  Event all_done_{Event::Kind::kManualReset};

  std::deque<WorkerThread> workers_;  // Last, so that they end before the fields that they use.
};

}  // namespace verdiq
