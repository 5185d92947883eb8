// Row kernels that make and combine mattes: one byte for each pixel, 0 clear and 255 opaque.
#pragma once

#include <cstdint>

#include "primitives/cpu_level.h"
#include "primitives/key_ellipsoid.h"
#include "primitives/plane.h"

namespace verdiq {

struct MatteKernels {
  // matte = min(matte, the key's alpha of the four-byte pixel + floor).
  void (*key)(const uint8_t* pixels, const KeyEllipsoid& key, uint8_t floor, uint8_t* matte,
              int width);
  // matte = min(255, matte + 255 - addend).
  void (*add_inverted)(const uint8_t* addend, uint8_t* matte, int width);
  // Values below `low` become 0, and then those above `high` become 255.
  void (*clamp)(uint8_t low, uint8_t high, uint8_t* matte, int width);
  void (*invert)(uint8_t* matte, int width);
  // The mean of each pair of pixels, halves up.
  void (*halve)(const uint8_t* matte, uint8_t* halved, int pairs);
  // Whether a plane, which is not empty, has one value throughout.
  bool (*is_flat)(ConstPlane matte);
};

extern const MatteKernels kScalarMatteKernels;
const MatteKernels& MatteKernelsFor(CpuLevel level = ActiveCpuLevel());

}  // namespace verdiq
