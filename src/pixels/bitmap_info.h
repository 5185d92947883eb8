// The header of a device-independent bitmap, and the formats and sizes that it can describe.
#pragma once

#include <cstdint>

#include "verdiq/formats.h"

namespace verdiq {

inline constexpr uint32_t kBitmapRgb = 0;
inline constexpr uint32_t kBitmapBitFields = 3;

struct BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// The bytes of a bitmap's picture. 0 when no bitmap has this format, when the size is empty or
// does not divide by the format's chroma subsampling, and when the result would not fit 31 bits.
int32_t ImageSizeForFormat(eQFCC format, int32_t width, int32_t height);

// Whether the header describes a picture without a palette in a known format. If so, its image
// size is set from its format and dimensions, since files often leave it out or get it wrong.
bool ValidateBitmapInfoHeader(BitmapInfoHeader& header);

}  // namespace verdiq
