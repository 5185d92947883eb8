// Scales one plane, down the rows with `Scale_Dyn` and across them with a resize filter, and then
// sharpens or softens it.
#pragma once

#include "imaging/dyn_scale.h"
#include "primitives/interpolation.h"

namespace verdiq {

struct ScaleParams {
  Interpolation interpolation = Interpolation::kLinear;  // Across the rows.
  double sharpness = 1.0;                                // Down the rows: see `DynScaleKey`.
  ScaleMode mode = ScaleMode::kInterlaced;
  int sharpening = 0;  // From -50, the softest, to 50.
};

// Pixels have 1, 3 or 4 `channels`. Without `fields` the plane is progressive whatever the
// mode says. The sharpening filter repeats the plane's edge pixels, so it writes every pixel.
HRESULT SEH_Resize_n_Sharp(DynScaleState& state, ConstPlane source, Plane target, int channels,
                           bool fields, const ScaleParams& params);

}  // namespace verdiq
