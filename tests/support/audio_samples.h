// Audio formats and signals for tests.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "primitives/sample_rounding.h"
#include "verdiq/frame_records.h"

namespace verdiq {

using Shorts = std::vector<int16_t>;
using Floats = std::vector<float>;

// Goes in the `bits` argument of AudioProps; the sign keeps it apart from a plain 32.
inline constexpr int32_t kFloatBits = -32;

constexpr Q_AUD_PROPS AudioProps(int32_t channels, int32_t bits = 16, int32_t rate = 48000) {
  return {
      .nChannels = channels, .nSamplesPerSec = rate, .nBitsPerSample = bits, .nTrackSplitBits = 0};
}

// Each sample comes from its own index, so no rounding error builds up along the signal. At 1000
// Hz and the default rate, sample 12 lies a quarter period in and holds the full amplitude.
template <typename Sample>
std::vector<Sample> Sine(double hertz, double amplitude, size_t samples, int32_t rate = 48000) {
  std::vector<Sample> sine(samples);
  for (size_t i = 0; i < samples; ++i) {
    // Without the cast this would be an integer division, zero for the whole first second.
    const double seconds = static_cast<double>(i) / rate;
    sine[i] = ToSample<Sample>(amplitude * std::sin(2 * std::numbers::pi * hertz * seconds));
  }
  return sine;
}

}  // namespace verdiq
