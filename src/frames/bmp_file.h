// BMP files, read and written by our own code on both systems.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/raster.h"
#include "platform/result.h"

namespace verdiq {

// A plain 32-bit BMP file does not say what its fourth bytes are.
enum class BmpFourthByte { kUnused, kPremultipliedAlpha };

enum class BmpRowOrder { kBottomUp, kTopDown };

bool IsBmpFile(std::span<const uint8_t> file);

// Reads 1, 2, 4 and 8 bits with a palette, run-length coded or not, and 16, 24 and 32 bits with or
// without channel masks. E_FAIL for any other file, and for one that is cut short.
HRESULT DecodeBmp(std::span<const uint8_t> file, BmpFourthByte fourth_byte, Raster* picture);

// A plain file of 24 or 32 bits that holds the picture's bytes as they are.
std::vector<uint8_t> EncodeBmp(const Raster& picture, int bits_per_pixel, BmpRowOrder order);

}  // namespace verdiq
