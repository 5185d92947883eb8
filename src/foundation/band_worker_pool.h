// Runs one job at a time as bands on a few threads, which are kept from job to job.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/event.h"
#include "verdiq/com.h"

namespace verdiq {

// Calls are the owner's to serialise.
class BandWorkerPool {
 public:
  using Job = std::function<HRESULT(int band, int count)>;

  BandWorkerPool() noexcept;
  ~BandWorkerPool();

  // Runs `count` bands, at least one: band 0 on this thread and the others on workers, which are
  // started when first needed. Answers the first failure in band order, or else band 0's result.
  // When the workers outlast the time-out they are stopped by force, and the answer is kTimeout.
  HRESULT Run(int count, const Job& job, uint32_t timeout_ms = kInfinite) noexcept;

  // Ends the workers' threads. The next `Run` starts new ones.
  void StopWorkers() noexcept;

 private:
  struct Worker;

  HRESULT StartWorkers(int count);
  bool WaitAll(int count, uint32_t timeout_ms) noexcept;

  std::vector<std::unique_ptr<Worker>> workers_;  // Those of bands 1 and up.
};

}  // namespace verdiq
