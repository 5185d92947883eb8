// The weights with which one axis of a plane is resized.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "primitives/interpolation.h"

namespace verdiq {

// The weights of one target sample sum to exactly this, so a flat area keeps its value.
inline constexpr int kResizeWeightBits = 14;
inline constexpr int kResizeWeightOne = 1 << kResizeWeightBits;

// Target sample i is the weighted sum of `taps` source samples from first[i] on. All of them lie
// inside the source: what a filter reaches beyond an edge is added to the edge sample.
struct ResizeFilter {
  int taps = 0;
  std::vector<int32_t> first;
  std::vector<int16_t> weights;  // `taps` for each target sample.

  const int16_t* WeightsOf(int i) const { return weights.data() + static_cast<size_t>(i) * taps; }
};

// Both lengths are 1 or more. Pixel centres are aligned, and equal lengths give a plain copy. The
// cubic filters and Lanczos widen when they shrink, so that fine detail does not alias; nearest
// and linear are the fast choices and always read one and two samples.
ResizeFilter MakeResizeFilter(int source_length, int target_length, Interpolation interpolation);

}  // namespace verdiq
