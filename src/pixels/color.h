// Single colours on their way into a picture. A colour has red in byte 0 and alpha in byte 3.
#pragma once

#include <cstdint>

namespace verdiq {

// The colour as a pixel of an RGB32 picture, or such a pixel as a colour.
constexpr uint32_t SwapRB(uint32_t color) {
  return (color & 0xFF00FF00) | (color & 0xFF) << 16 | (color >> 16 & 0xFF);
}

struct YCbCr {
  uint8_t y;
  uint8_t cb;
  uint8_t cr;
};

// BT.601, studio range.
YCbCr ColorToYCbCr601(uint32_t color);

// Two pixels of the colour in the byte order of YUY2, and of UYVY.
uint32_t ColorToYCbYCr601(uint32_t color);
uint32_t ColorToCbYCrY601(uint32_t color);

}  // namespace verdiq
