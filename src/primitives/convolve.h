// Filters a plane with any 3 x 3 kernel, to sharpen or soften it.
#pragma once

#include "primitives/plane.h"

namespace verdiq {

struct Kernel3x3 {
  int weights[3][3];  // By row and column, around the pixel itself.
  int divisor;        // Above 0.
};

// The planes have one size and do not overlap, and each of the `channels` bytes of a pixel is
// filtered apart. Beyond the edges the edge pixels repeat, so every target pixel is written.
void Convolve3x3(ConstPlane source, Plane target, int channels, const Kernel3x3& kernel);

}  // namespace verdiq
