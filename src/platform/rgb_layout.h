// Uncompressed RGB pixels of 16, 24 or 32 bits, as BMP files, bitmaps and frames hold them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/raster.h"

namespace verdiq {

// Which bits of a little-endian pixel hold each channel. Without alpha bits it is opaque.
struct RgbLayout {
  int bits_per_pixel;
  uint32_t red;
  uint32_t green;
  uint32_t blue;
  uint32_t alpha;

  bool operator==(const RgbLayout&) const = default;
};

inline constexpr RgbLayout kRgb555Layout{16, 0x7C00, 0x03E0, 0x001F, 0};
inline constexpr RgbLayout kRgb565Layout{16, 0xF800, 0x07E0, 0x001F, 0};
inline constexpr RgbLayout kRgb24Layout{24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
inline constexpr RgbLayout kRgb32Layout{32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
inline constexpr RgbLayout kArgb32Layout{32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};

// Scales every channel to 8 bits, to the nearest value.
void UnpackRgbRow(const RgbLayout& layout, const uint8_t* source, std::span<Bgra> row);

}  // namespace verdiq
