// The two passes of a resize: down the rows into 16-bit samples, then across them back to bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "primitives/cpu_level.h"
#include "primitives/resize_filter.h"

namespace verdiq {

// Between the passes a sample keeps this many bits of fraction, and room for a filter's overshoot.
inline constexpr int kResizeFractionBits = 6;
inline constexpr int kFirstPassShift = kResizeWeightBits - kResizeFractionBits;
inline constexpr int kSecondPassShift = kResizeWeightBits + kResizeFractionBits;

// A horizontal filter, and the same laid out for vectors. These read the row in blocks of eight
// samples: eight taps of a single channel, or two taps of each channel of a wider pixel.
struct ColumnFilter {
  static constexpr int kBlockSamples = 8;
  // The lists below cover whole vectors of target pixels.
  static constexpr int kMostPixelsPerVector = 16;
  // The last block of a row may reach this far beyond it, with weights of zero.
  static constexpr int kRowSlack = 2 * kBlockSamples;

  ColumnFilter() = default;
  ColumnFilter(ResizeFilter plain_filter, int pixel_channels);

  static constexpr int TapsPerBlock(int channels) { return channels == 1 ? kBlockSamples : 2; }
  int width() const { return static_cast<int>(plain.first.size()); }

  ResizeFilter plain;
  int channels = 1;
  int blocks = 0;                      // For each target pixel.
  std::vector<int32_t> offsets;        // The sample at which each target pixel's taps begin.
  std::vector<int16_t> block_weights;  // By block, then target pixel, then lane.
};

struct ResizeKernels {
  // The weighted sum of `taps` rows of `count` bytes, which lie `stride` apart.
  void (*blend_rows)(const uint8_t* rows, ptrdiff_t stride, const int16_t* weights, int taps,
                     int16_t* target, int count);
  void (*blend_columns)(const int16_t* row, const ColumnFilter& filter, uint8_t* target);
};

extern const ResizeKernels kScalarResizeKernels;
const ResizeKernels& ResizeKernelsFor(CpuLevel level = ActiveCpuLevel());

}  // namespace verdiq
