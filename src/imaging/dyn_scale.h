// The vertical scaler. It blends whole rows, so it can keep fields apart or make a frame of one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/dyn_scale_table.h"
#include "primitives/plane.h"
#include "primitives/resize.h"
#include "verdiq/com.h"

namespace verdiq {

// What the scaling of one plane keeps from picture to picture. One thread uses it at a time.
struct DynScaleState {
  DynScaleKey key;
  std::array<DynScaleTable, 2> tables;  // For the even and the odd source rows.
  Resizer resizer;
  std::array<std::vector<uint8_t>, 2> between_passes;
};

// Scales `row_bytes` of each row to the target's height. E_INVALIDARG when a plane has no rows.
HRESULT Scale_Dyn(DynScaleState& state, ConstPlane source, Plane target, int row_bytes,
                  double sharpness, ScaleMode mode);

}  // namespace verdiq
