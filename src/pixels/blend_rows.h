// Blending whole rows. A row is its groups, of 16 bytes or 8 pixels, and a remainder that some
// blends round differently. Where that begins is part of the result, so it does not move with the
// width of the processor's vectors. Levels count 256ths, from 0 to `kFullLevel`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/blend_kernels.h"

namespace verdiq {

inline constexpr int kMaxBlendRows = 12;

// `out` = the sum of `count` rows, up to `kMaxBlendRows`, times their weights, >> 8. Row k starts
// at `base` + `indices[k]` × `stride`. One row is copied whatever its weight. The groups of four
// rows and more round up, and all else rounds down.
void BlendRowsWeighted(int count, uint8_t* out, const uint8_t* base, const int32_t* indices,
                       int bytes, const uint8_t* weights, ptrdiff_t stride);

// `out` = (`first` × its weight + `second` × its weight) >> 8. `out` may be one of the two.
void BlendRows2(uint8_t* out, WeightedRow first, WeightedRow second, int bytes);

// The same for weights that add up to `kFullLevel`, with the groups weighted in 128ths.
void MixRowWeighted16(uint8_t* out, WeightedRow first, WeightedRow second, int bytes);

// A 4:2:2 overlay through a mask of one byte a pixel.
void MixMask8Row(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                 int level, LumaByte luma);

// The same for an overlay that is premultiplied by its mask. A last odd pixel is left out.
void MixPARGBRow(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                 int level, LumaByte luma);

}  // namespace verdiq
