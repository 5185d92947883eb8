// Row kernels on the alpha of four-byte pixels, in place.
#pragma once

#include <cstdint>

#include "primitives/cpu_level.h"

namespace verdiq {

struct AlphaKernels {
  // Makes the matte the pixels' fourth bytes.
  void (*merge)(const uint8_t* matte, uint8_t* pixels, int width);
  // colour = colour * alpha / 255, rounded to nearest.
  void (*premultiply)(uint8_t* pixels, int width);
  // The one and then the other.
  void (*merge_premultiply)(const uint8_t* matte, uint8_t* pixels, int width);
};

extern const AlphaKernels kScalarAlphaKernels;
const AlphaKernels& AlphaKernelsFor(CpuLevel level = ActiveCpuLevel());

}  // namespace verdiq
