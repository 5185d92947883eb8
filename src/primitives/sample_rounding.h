// Turns a real value into an audio sample.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace verdiq {

// The nearest integer within [low, high], ties to even; 0 for NaN.
inline int32_t RoundSaturated(double value, int32_t low, int32_t high) {
  // A double of this size has no fraction bits, so the addition rounds. Baseline x86-64 has no
  // rounding instruction, and a call into the maths library for each sample is several times
  // slower.
  constexpr double kNoFractionBits = 0x1.8p52;
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp<double>(value, low, high) + kNoFractionBits -
                              kNoFractionBits);
}

// Integer samples are rounded and saturated; float samples have no limit.
template <typename Sample>
Sample ToSample(double value) {
  if constexpr (std::is_integral_v<Sample>) {
    using Limits = std::numeric_limits<Sample>;
    return static_cast<Sample>(RoundSaturated(value, Limits::min(), Limits::max()));
  } else {
    return static_cast<Sample>(value);
  }
}

}  // namespace verdiq
