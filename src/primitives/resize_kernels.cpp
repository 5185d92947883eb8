/*
 * Resizes in two passes of integer arithmetic: BlendRows mixes source rows into one 16-bit row,
 * and BlendColumns mixes that row's pixels into bytes. Clamping waits until the second pass, so
 * overshoot from negative weights survives the first. ColumnFilter also lays the column weights
 * out in blocks, which the scalar code here does not read.
 */
#include "primitives/resize_kernels.h"

#include <algorithm>
#include <utility>

namespace verdiq {
namespace {

// Adds half the divisor first, so the shift must be at least 1: shifting by 2 takes 5 to 1 and 6
// to 2.
constexpr int RoundedShift(int value, int shift) { return (value + (1 << (shift - 1))) >> shift; }

void BlendRows(const uint8_t* rows, ptrdiff_t stride, const int16_t* weights, int taps,
               int16_t* target, int count) {
  for (int x = 0; x < count; ++x) {
    int sum = 0;
    for (int k = 0; k < taps; ++k) sum += weights[k] * rows[k * stride + x];
    target[x] = static_cast<int16_t>(RoundedShift(sum, kFirstPassShift));
  }
}

void BlendColumns(const int16_t* row, const ColumnFilter& filter, uint8_t* target) {
  const int channels = filter.channels;
  for (int x = 0; x < filter.width(); ++x) {
    const int16_t* weights = filter.plain.WeightsOf(x);
    for (int channel = 0; channel < channels; ++channel) {
      int sum = 0;
      for (int k = 0; k < filter.plain.taps; ++k) {
        sum += weights[k] * row[(filter.plain.first[x] + k) * channels + channel];
      }
      *target++ = static_cast<uint8_t>(std::clamp(RoundedShift(sum, kSecondPassShift), 0, 255));
    }
  }
}

}  // namespace

ColumnFilter::ColumnFilter(ResizeFilter plain_filter, int pixel_channels)
    : plain(std::move(plain_filter)), channels(pixel_channels) {
  const int taps_per_block = TapsPerBlock(channels);
  // Rounds up, so 5 taps at 2 to a block need 3 blocks; lanes without a tap keep weight 0.
  blocks = (plain.taps + taps_per_block - 1) / taps_per_block;
  offsets.resize(plain.first.size() + kMostPixelsPerVector);
  block_weights.resize(blocks * offsets.size() * kBlockSamples);
  for (int x = 0; x < width(); ++x) {
    offsets[x] = plain.first[x] * channels;
    for (int k = 0; k < plain.taps; ++k) {
      // Blocks are grouped by tap range, then by target pixel. With 2 taps to a block of 8
      // samples, tap 3 goes to the second group and fills lanes 1, 3, 5 and 7.
      const size_t block = (k / taps_per_block * offsets.size() + x) * kBlockSamples;
      for (int lane = k % taps_per_block; lane < kBlockSamples; lane += taps_per_block) {
        block_weights[block + lane] = plain.WeightsOf(x)[k];
      }
    }
  }
}

const ResizeKernels kScalarResizeKernels = {BlendRows, BlendColumns};

}  // namespace verdiq
