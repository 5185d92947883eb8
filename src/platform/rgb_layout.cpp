/*
 * Converts a row of packed pixels to Bgra: by one copy where the bytes already match, by moving
 * whole bytes where there is no alpha, and otherwise by masking and scaling each channel.
 */
#include "platform/rgb_layout.h"

#include <cstring>

namespace verdiq {
namespace {

// A mask is its channel's full scale in the same bit position, so nothing needs shifting.
uint8_t ScaleChannel(uint32_t pixel, uint32_t mask, uint8_t when_absent) {
  if (mask == 0) return when_absent;
  // Half the mask is added to round: green 0x0400 under 0x07E0 gives (1024 * 255 + 1008) / 2016 =
  // 130. The product can exceed 32 bits.
  return static_cast<uint8_t>((uint64_t{pixel & mask} * 255 + mask / 2) / mask);
}

Bgra UnpackPixel(const RgbLayout& layout, const uint8_t* source) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, source, layout.bits_per_pixel / 8);
  return {ScaleChannel(pixel, layout.blue, 0), ScaleChannel(pixel, layout.green, 0),
          ScaleChannel(pixel, layout.red, 0), ScaleChannel(pixel, layout.alpha, kOpaqueAlpha)};
}

}  // namespace

void UnpackRgbRow(const RgbLayout& layout, const uint8_t* source, std::span<Bgra> row) {
  if (layout == kArgb32Layout) {
    std::memcpy(row.data(), source, row.size_bytes());
    return;
  }
  const bool whole_bytes = layout == kRgb24Layout || layout == kRgb32Layout;
  for (Bgra& pixel : row) {
    pixel = whole_bytes ? Bgra{source[0], source[1], source[2], kOpaqueAlpha}
                        : UnpackPixel(layout, source);
    source += layout.bits_per_pixel / 8;
  }
}

}  // namespace verdiq
