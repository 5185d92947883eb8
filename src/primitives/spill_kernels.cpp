/*
 * Rewrites rows of YUY2 pixels in place, in one of three ways, and offers them as a table. Each
 * step takes one weight and four bytes, two pixels that share a U and a V, so a row needs `pairs`
 * weights and four times as many bytes. The first way follows coefficients worked out once for the
 * row; the other two act through `Strength`, which vanishes at weight 255.
 */
#include "primitives/spill_kernels.h"

#include <algorithm>
#include <cstdlib>

#include "primitives/saturate.h"

namespace verdiq {
namespace {

// A product with seven fraction bits, saturated like a 16-bit lane.
int Fixed7(int a, int b) { return Saturate16(int64_t{a} * b) >> 7; }

// Takes a share of the key from the sample, then scales what is left around `offset`. At weight 0
// nothing is taken and the gain is `kGainBase` alone. The floor of 0 keeps a negative gain from
// flipping the sample to the other side of `offset`.
uint8_t ScaledSample(int sample, int key, int offset, int weight, int pull, int gain) {
  const int pulled = sample - offset - Fixed7(Fixed7(weight, pull), key - offset);
  return SaturateByte(offset + Fixed7(pulled, std::max(0, kGainBase + Fixed7(weight, gain))));
}

void CoefficientRow(const uint8_t* weights, SpillCancel cancel, uint8_t* yuy2, int pairs) {
  const SpillCoefficients by(cancel);
  for (int i = 0; i < pairs; ++i, yuy2 += 4) {
    const int w = weights[i];
    yuy2[0] = ScaledSample(yuy2[0], cancel.key_y, 0, w, by.luma_pull, by.luma_gain);
    yuy2[1] =
        ScaledSample(yuy2[1], cancel.key_u, kNeutralChroma, w, by.chroma_pull, by.chroma_gain);
    yuy2[2] = ScaledSample(yuy2[2], cancel.key_y, 0, w, by.luma_pull, by.luma_gain);
    yuy2[3] =
        ScaledSample(yuy2[3], cancel.key_v, kNeutralChroma, w, by.chroma_pull, by.chroma_gain);
  }
}

// The two screen modes work on chroma less its neutral value, and harder as the weight falls.

int64_t ToChroma(int64_t value) { return std::clamp<int64_t>(value, -128, 127); }

// A value of 64 gives 100 at weight 155 and 255 at weight 0. The product is 64 bits wide, so a
// large value cannot overflow it.
int64_t Strength(int32_t value, int weight) { return int64_t{value} * (255 - weight) >> 6; }

// Rounds up, so that a factor of 255 returns each byte unchanged: (10 × 255 + 255) >> 8 = 10.
int64_t Fixed8Up(int64_t a, int64_t b) { return (a * b + 255) >> 8; }

int64_t PulledChroma(int sample, int key, int weight, const SpillCancel& cancel) {
  return ToChroma(sample - kNeutralChroma -
                  Fixed8Up(key - kNeutralChroma, Strength(cancel.power, weight)));
}

void BlueRow(const uint8_t* weights, SpillCancel cancel, uint8_t* yuy2, int pairs) {
  for (int i = 0; i < pairs; ++i, yuy2 += 4) {
    const int w = weights[i];
    const auto scaled = [w](int64_t sample, int32_t gain) {
      // A gain of -128 at weight 0 gives -510 + 255, which the floor turns into 0 instead of a
      // negative factor.
      return Fixed8Up(sample, std::max<int64_t>(0, Strength(gain, w) + 255));
    };
    // The byte itself is multiplied by the weight, so low weights draw it towards 0, not towards
    // neutral, before the key is taken off.
    const auto chroma = [&](int sample, int key) {
      return SaturateByte(kNeutralChroma +
                          scaled(PulledChroma(sample * w >> 8, key, w, cancel), cancel.chroma));
    };
    yuy2[0] = SaturateByte(scaled(yuy2[0], cancel.luma));
    yuy2[1] = chroma(yuy2[1], cancel.key_u);
    yuy2[2] = SaturateByte(scaled(yuy2[2], cancel.luma));
    yuy2[3] = chroma(yuy2[3], cancel.key_v);
  }
}

void GreenRow(const uint8_t* weights, SpillCancel cancel, uint8_t* yuy2, int pairs) {
  for (int i = 0; i < pairs; ++i, yuy2 += 4) {
    const int w = weights[i];
    const auto chroma = [&](int sample, int key) {
      const int64_t pulled = PulledChroma(sample, key, w, cancel);
      // Changes the distance from neutral and keeps its side: -20 with a strength of 30 becomes
      // -35. A negative size stops at 0, so the colour cannot cross neutral, and chroma already
      // there stays.
      const int size = SaturateByte(std::abs(pulled) + (Strength(cancel.chroma, w) >> 1));
      return SaturateByte(kNeutralChroma + (pulled > 0 ? size : 0) - (pulled < 0 ? size : 0));
    };
    yuy2[0] = SaturateByte(yuy2[0] + Strength(cancel.luma, w));
    // As the weight falls U moves towards 255, and V below towards neutral. At weight 128 a U of
    // 100 becomes 255 - 77 = 178.
    yuy2[1] = chroma(255 - ((255 - yuy2[1]) * w >> 8), cancel.key_u);
    yuy2[2] = SaturateByte(yuy2[2] + Strength(cancel.luma, w));
    yuy2[3] = chroma(kNeutralChroma + ((yuy2[3] - kNeutralChroma) * w >> 8), cancel.key_v);
  }
}

}  // namespace

const SpillKernels kScalarSpillKernels = {CoefficientRow, BlueRow, GreenRow};

}  // namespace verdiq
