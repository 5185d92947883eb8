// Row kernels that take a screen's tint out of YUY2 pixels, by one weight for each pair.
#pragma once

#include <algorithm>
#include <cstdint>

#include "primitives/cpu_level.h"

namespace verdiq {

inline constexpr int kNeutralChroma = 128;

// The colour to get away from, and how hard. Every value is valid.
struct SpillCancel {
  uint8_t key_y;
  uint8_t key_u;
  uint8_t key_v;
  int32_t power;   // Pulls the chroma away from the key's.
  int32_t chroma;  // Changes the saturation.
  int32_t luma;    // Changes the brightness.
};

using SpillRow = void (*)(const uint8_t* weights, SpillCancel cancel, uint8_t* yuy2, int pairs);

struct SpillKernels {
  SpillRow coefficients;  // For any screen; acts in proportion to the weight.
  SpillRow blue;          // These two act in proportion to 255 less the weight.
  SpillRow green;
};

extern const SpillKernels kScalarSpillKernels;
const SpillKernels& SpillKernelsFor(CpuLevel level = ActiveCpuLevel());

// The arithmetic of the coefficient mode, which has 16 bits with seven of them fraction.

inline constexpr int kGainBase =
    127;  // Not quite 1: even without weight a sample shrinks a little.

constexpr int Saturate16(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

struct SpillCoefficients {
  explicit SpillCoefficients(const SpillCancel& cancel)
      : chroma_pull(Saturate16(cancel.power)),
        luma_pull(Saturate16(-int64_t{cancel.power} / 4)),
        chroma_gain(Saturate16(2 * int64_t{cancel.chroma})),
        luma_gain(Saturate16(cancel.luma)) {}

  int chroma_pull;
  int luma_pull;
  int chroma_gain;
  int luma_gain;
};

}  // namespace verdiq
