/*
 * Runs each piece of work on an idle converter, or a new one if none is idle, and holds the lock
 * only while the idle list is in use, not during the work.
 */
#include "imaging/converter_pool.h"

#include <utility>

namespace verdiq {
namespace {

// Each holds scratch for the largest picture that it has met.
constexpr size_t kMostIdleConverters = 8;

}  // namespace

HRESULT FramesConverterPool::WithConverter(const std::function<HRESULT(FramesConverter&)>& work) {
  std::unique_ptr<FramesConverter> converter = Take();
  // On failure the converter is destroyed here instead of going back to the pool.
  RETURN_IF_FAILED(work(*converter));
  GiveBack(std::move(converter));
  return S_OK;
}

std::unique_ptr<FramesConverter> FramesConverterPool::Take() {
  const CritSecGuard guard(lock_);
  if (idle_.empty()) return std::make_unique<FramesConverter>();
  std::unique_ptr<FramesConverter> converter = std::move(idle_.back());
  idle_.pop_back();
  return converter;
}

void FramesConverterPool::GiveBack(std::unique_ptr<FramesConverter> converter) {
  const CritSecGuard guard(lock_);
  // When the list is full, the converter is destroyed along with the parameter.
  if (idle_.size() < kMostIdleConverters) idle_.push_back(std::move(converter));
}

}  // namespace verdiq
