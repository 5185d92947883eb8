// What `Img_Convert` keeps between pictures of one field mode.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/band_worker_pool.h"
#include "foundation/crit_section.h"
#include "imaging/dyn_scale.h"

namespace verdiq {

struct ConvertContext {
  CritSection lock;  // Held for a whole conversion.
  BandWorkerPool pool;
  std::array<std::vector<uint8_t>, 2> scratch;
  // The first scales luma and packed pictures, the second chroma, and both may run at once.
  std::array<DynScaleState, 2> scalers;
};

}  // namespace verdiq
