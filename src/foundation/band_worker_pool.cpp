#include "foundation/band_worker_pool.h"

#include <algorithm>
#include <chrono>

#include "foundation/worker_thread.h"
#include "platform/result.h"

namespace verdiq {

// The wake event orders the driver's writes before the worker's reads, and `done` the other way.
struct BandWorkerPool::Worker {
  const Job* job = nullptr;
  int count = 0;
  HRESULT result = S_OK;
  Event done{Event::Kind::kAutoReset};
  WorkerThread thread;  // Last, so that it ends before the fields that it uses.
};

BandWorkerPool::BandWorkerPool() noexcept = default;
BandWorkerPool::~BandWorkerPool() = default;

HRESULT BandWorkerPool::Run(int count, const Job& job, uint32_t timeout_ms) noexcept {
  count = std::max(count, 1);
  const int helpers = count - 1;
  RETURN_IF_FAILED(TranslateExceptions([&] { return StartWorkers(helpers); }));
  for (int i = 0; i < helpers; ++i) {
    workers_[i]->job = &job;
    workers_[i]->count = count;
    workers_[i]->thread.Signal();
  }
  const HRESULT first = TranslateExceptions([&] { return job(0, count); });
  if (!WaitAll(helpers, timeout_ms)) {
    for (const auto& worker : workers_) {
      worker->thread.Stop({.timeout_ms = timeout_ms, .terminate = true});
    }
    StopWorkers();
    return kTimeout;
  }
  RETURN_IF_FAILED(first);
  for (int i = 0; i < helpers; ++i) RETURN_IF_FAILED(workers_[i]->result);
  return first;
}

void BandWorkerPool::StopWorkers() noexcept { workers_.clear(); }

HRESULT BandWorkerPool::StartWorkers(int count) {
  while (std::ssize(workers_) < count) {
    auto worker = std::make_unique<Worker>();
    const int band = static_cast<int>(workers_.size()) + 1;
    RETURN_IF_FAILED(worker->thread.Start([&self = *worker, band] {
      self.result = TranslateExceptions([&] { return (*self.job)(band, self.count); });
      self.done.Set();
    }));
    workers_.push_back(std::move(worker));
  }
  return S_OK;
}

bool BandWorkerPool::WaitAll(int count, uint32_t timeout_ms) noexcept {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  return std::all_of(workers_.begin(), workers_.begin() + count, [&](const auto& worker) {
    const int64_t left = ceil<milliseconds>(deadline - steady_clock::now()).count();
    return worker->done.Wait(
        timeout_ms == kInfinite ? kInfinite : static_cast<uint32_t>(std::max<int64_t>(left, 0)));
  });
}

}  // namespace verdiq
