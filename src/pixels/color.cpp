/*
 * Turns a single RGB colour into studio-range samples and packs them as a four-byte pair of pixels
 * that share one chroma sample.
 */
#include "pixels/color.h"

#include <cmath>

namespace verdiq {
namespace {

// No colour leaves the studio range, so there is nothing to clamp.
uint8_t ToSample(double value) { return static_cast<uint8_t>(std::lround(value)); }

uint32_t PackBytes(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) {
  // The first byte goes lowest, so it also comes first in little-endian memory.
  return first | second << 8 | third << 16 | fourth << 24;
}

}  // namespace

YCbCr ColorToYCbCr601(uint32_t color) {
  const double r = color & 0xFF;
  const double g = color >> 8 & 0xFF;
  const double b = color >> 16 & 0xFF;
  // Pure red, 255, gives y = 65.535 + 16, rounded to 82, with cb 90 and cr 240.
  return {.y = ToSample(0.257 * r + 0.504 * g + 0.098 * b + 16),
          .cb = ToSample(-0.148 * r - 0.291 * g + 0.439 * b + 128),
          .cr = ToSample(0.439 * r - 0.368 * g - 0.071 * b + 128)};
}

uint32_t ColorToYCbYCr601(uint32_t color) {
  const YCbCr c = ColorToYCbCr601(color);
  return PackBytes(c.y, c.cb, c.y, c.cr);
}

uint32_t ColorToCbYCrY601(uint32_t color) {
  const YCbCr c = ColorToYCbCr601(color);
  return PackBytes(c.cb, c.y, c.cr, c.y);
}

}  // namespace verdiq
