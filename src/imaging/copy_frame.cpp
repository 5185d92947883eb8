/*
 * Splits a conversion into bands of whole rows and runs ConvertView on each, with the mutex held
 * across the run because the pool is shared.
 */
#include "imaging/copy_frame.h"

#include <algorithm>
#include <thread>

#include "pixels/convert_view.h"

namespace verdiq {
namespace {

// More would only wait for memory.
constexpr int kMostBands = 4;

int BandCount() {
  // The library may report 0 when the number is unknown; the clamp makes that 1.
  static const int processors = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(processors, 1, kMostBands);
}

}  // namespace

HRESULT CopyFramePool::CopyFrameCC_Thread(const ConstPictureView& source,
                                          const PictureView& target) {
  const std::lock_guard guard(lock_);
  return pool_.Run(BandCount(), [&](int band, int count) {
    // Ten rows in 4 bands have edges at 0, 2, 5, 7 and 10, so no row is missed or converted twice.
    const auto top_of = [&](int64_t b) { return static_cast<int>(b * target.height / count); };
    const RECT rows = {0, top_of(band), target.width, top_of(band + 1)};
    return ConvertView(CutView(source, rows), CutView(target, rows));
  });
}

}  // namespace verdiq
