// The 3 x 3 filters that shape a matte.
#pragma once

#include "primitives/cpu_level.h"
#include "primitives/plane.h"

namespace verdiq {

// The mean's ninth. It is a little short, so a flat area other than 0 comes out one lower.
inline constexpr int kNinth = 455;
inline constexpr int kNinthBits = 12;

// Planes have one byte for each pixel and the same size, and the target is none of the others. The
// kernels write its interior; `CopyBorder` gives it the outermost pixels.
struct Filter3x3Kernels {
  void (*erode)(ConstPlane source, Plane target);   // The least of the nine.
  void (*dilate)(ConstPlane source, Plane target);  // The greatest.
  void (*mean_up_to)(ConstPlane source, ConstPlane ceiling, Plane target);
  void (*gauss)(ConstPlane source, Plane target);  // 1 2 1 by 1 2 1, truncated.
};

extern const Filter3x3Kernels kScalarFilter3x3Kernels;
const Filter3x3Kernels& Filter3x3KernelsFor(CpuLevel level = ActiveCpuLevel());

// Copies the first and last rows and columns of a plane that is not empty.
void CopyBorder(ConstPlane source, Plane target);

}  // namespace verdiq
