// Row kernels between RGB and the other two colour models of a key; see color_model.h.
#pragma once

#include <cstdint>

#include "primitives/cpu_level.h"

namespace verdiq {

// Writes bytes 0 to 2 of each four-byte pixel. The target may be the source.
using ColorModelRow = void (*)(const uint8_t* source, uint8_t* target, int width);

struct ColorModelKernels {
  ColorModelRow rgb_to_hls;
  ColorModelRow hls_to_rgb;
  ColorModelRow rgb_to_yuv;
  ColorModelRow yuv_to_rgb;
};

extern const ColorModelKernels kScalarColorModelKernels;
const ColorModelKernels& ColorModelKernelsFor(CpuLevel level = ActiveCpuLevel());

}  // namespace verdiq
