// What a pixel format code means: its class, its depth and the length of its rows.
#pragma once

#include <cstdint>

#include "verdiq/formats.h"

namespace verdiq {

// Codes that the descriptors know although the type library does not list them.
inline constexpr auto kFccY422 = static_cast<eQFCC>(0x32323459);  // Planar 4:2:2.
inline constexpr auto kFccY444 = static_cast<eQFCC>(0x34343459);  // Planar 4:4:4.
inline constexpr auto kFccIyu2 = static_cast<eQFCC>(0x32555949);
inline constexpr auto kFccYvu9 = static_cast<eQFCC>(0x39555659);
inline constexpr auto kFccRgb565 = static_cast<eQFCC>(0xE436EB7B);
inline constexpr auto kFccRgb555 = static_cast<eQFCC>(0xE436EB7C);

// v210 stores six pixels in every sixteen bytes.
inline constexpr int kV210GroupPixels = 6;
inline constexpr int kV210GroupBytes = 16;

// An unknown code is in no class and has 0 bits.
bool IsPackedPixelFormat(eQFCC format);
bool IsPlanarPixelFormat(eQFCC format);
bool IsRGBPixelFormat(eQFCC format);
int BitsPerPixel(eQFCC format);

// RGB32 or ARGB32.
bool IsRgb32(eQFCC format);
// YUY2, YVYU, UYVY or HDYC.
bool IsPacked422(eQFCC format);
// I420, YV12 or NV12.
bool IsPlanar420(eQFCC format);
// v210 or r210.
bool Is10BitPacked(eQFCC format);

// Whether two codes store their pixels alike: HDYC counts as UYVY, and RGB32 as ARGB32.
bool IsSameFourCC(eQFCC a, eQFCC b);

// The padded length of a row (a luma row, if planar). 0 for a width below 1 and for a row too long
// for `nRowBytes` to hold.
int32_t RowBytesForWidth(eQFCC format, int32_t width);

// The bytes that hold `width` pixels, without padding but in whole pairs or groups.
int64_t UsedRowBytes(eQFCC format, int32_t width);

// The pixels that fit into a row, counting only whole blocks of the 10-bit formats.
int32_t PixelsPerRow(eQFCC format, int32_t row_bytes);

}  // namespace verdiq
