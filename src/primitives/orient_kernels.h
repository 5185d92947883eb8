// The kernels behind turning and mirroring.
#pragma once

#include <cstdint>

#include "primitives/cpu_level.h"
#include "primitives/orient.h"

namespace verdiq {

struct OrientKernels {
  // Column x of the source becomes row x of the target.
  void (*transpose)(ConstPlane source, Plane target, int pixel_bytes);
  // Reverses, in place, a row of whole units.
  void (*mirror_row)(uint8_t* row, int row_bytes, const MirrorUnit& unit);
};

extern const OrientKernels kScalarOrientKernels;
const OrientKernels& OrientKernelsFor(CpuLevel level = ActiveCpuLevel());

}  // namespace verdiq
