#include "foundation/band_worker_pool.h"

#include <algorithm>

#include "platform/result.h"

namespace verdiq {

HRESULT BandWorkerPool::Run(int count, const Job& job, uint32_t timeout_ms) noexcept try {
  const int helpers = std::max(count, 1) - 1;
  RETURN_IF_FAILED(StartWorkers(helpers));
  Post(helpers + 1, job);
  for (int i = 0; i < helpers; ++i) workers_[i].Signal();
  TakeBands();
  if (!all_done_.Wait(timeout_ms)) {
    for (WorkerThread& worker : workers_)
      worker.Stop({.timeout_ms = timeout_ms, .terminate = true});
    return kTimeout;
  }
  for (const HRESULT result : results_) RETURN_IF_FAILED(result);
  return results_.front();
} catch (...) {
  return CaughtResult();
}

HRESULT BandWorkerPool::StartWorkers(int count) {
  if (std::ssize(workers_) < count) workers_.resize(count);
  for (int i = 0; i < count; ++i) {
    if (!workers_[i].IsStarted()) RETURN_IF_FAILED(workers_[i].Start([this] { TakeBands(); }));
  }
  return S_OK;
}

void BandWorkerPool::Post(int count, const Job& job) {
  const std::lock_guard guard(mutex_);
  results_.assign(count, S_OK);
  job_ = &job;
  next_band_ = 0;
  unfinished_ = count;
  all_done_.Reset();
}

void BandWorkerPool::TakeBands() noexcept {
  std::unique_lock guard(mutex_);
  while (next_band_ < std::ssize(results_)) {
    const int band = next_band_++;
    const int count = static_cast<int>(results_.size());
    guard.unlock();
    const HRESULT result = TranslateExceptions([&] { return (*job_)(band, count); });
    guard.lock();
    results_[band] = result;
    if (--unfinished_ == 0) all_done_.Set();
  }
}

}  // namespace verdiq
