// Row kernels between the pixel formats. Source and target do not overlap unless a kernel says so.
#pragma once

#include <cstdint>

#include "primitives/color_matrix.h"
#include "primitives/cpu_level.h"

namespace verdiq {

// Where the samples of a packed 4:2:2 pair lie among its four bytes.
struct PairOrder {
  uint8_t y0, cb, y1, cr;

  bool operator==(const PairOrder&) const = default;
};

inline constexpr PairOrder kYuy2Order = {.y0 = 0, .cb = 1, .y1 = 2, .cr = 3};
inline constexpr PairOrder kYvyuOrder = {.y0 = 0, .cb = 3, .y1 = 2, .cr = 1};
inline constexpr PairOrder kUyvyOrder = {.y0 = 1, .cb = 0, .y1 = 3, .cr = 2};

struct ColorKernels {
  // A 4:2:2 row of odd width ends in a whole pair, which holds its last pixel twice. RGB32 comes
  // out opaque from every kernel.
  void (*rgb32_to_yuv422)(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                          ColorMatrix matrix);
  void (*yuv422_to_rgb32)(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                          ColorMatrix matrix);
  void (*reorder_yuv422)(const uint8_t* source, uint8_t* target, int pairs, PairOrder from,
                         PairOrder to);

  void (*make_opaque)(const uint8_t* source, uint8_t* target, int width);
  void (*rgb24_to_rgb32)(const uint8_t* source, uint8_t* target, int width);
  void (*rgb32_to_rgb24)(const uint8_t* source, uint8_t* target, int width);

  // Ten bits become eight by dropping the lowest two. RGB grows to the full range (255 is 1023),
  // and YCbCr, whose black and neutral must stay put, by a plain shift.
  void (*r210_to_rgb32)(const uint8_t* source, uint8_t* target, int width);
  void (*rgb32_to_r210)(const uint8_t* source, uint8_t* target, int width);
  void (*v210_to_uyvy)(const uint8_t* source, uint8_t* target, int pairs);
  // Writes whole groups of three pairs; black fills up the last one.
  void (*uyvy_to_v210)(const uint8_t* source, uint8_t* target, int pairs);

  // Two rows of `count` bytes to and from one in which they alternate: Cb and Cr make the chroma
  // of NV12, and luma and that chroma make YUY2.
  void (*interleave)(const uint8_t* even, const uint8_t* odd, uint8_t* target, int count);
  void (*deinterleave)(const uint8_t* source, uint8_t* even, uint8_t* odd, int count);

  // (a + b) / 2 and (3a + b) / 4, rounded to nearest. The target may be either source.
  void (*average)(const uint8_t* a, const uint8_t* b, uint8_t* target, int count);
  void (*quarter_towards)(const uint8_t* a, const uint8_t* b, uint8_t* target, int count);
};

extern const ColorKernels kScalarColorKernels;
const ColorKernels& ColorKernelsFor(CpuLevel level = ActiveCpuLevel());

}  // namespace verdiq
