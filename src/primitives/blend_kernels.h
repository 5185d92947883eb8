// The row kernels that blend pictures: weighted sums of rows, and overlays through their own alpha
// or through a mask of one byte a pixel. Every result above 255 is stored as 255.
#pragma once

#include <cstdint>
#include <span>

#include "primitives/cpu_level.h"
#include "primitives/saturate.h"

namespace verdiq {

// Levels and weights count 256ths, so that this one leaves a byte as it is.
inline constexpr int kFullLevel = 256;

struct WeightedRow {
  const uint8_t* bytes;
  int weight;  // 0 to kFullLevel.
};

// Which of the two bytes of a packed 4:2:2 pixel is its luma.
enum class LumaByte { kFirst, kSecond };

// The samples of black, which is what "nothing" looks like in a premultiplied 4:2:2 overlay.
inline constexpr int kBlackLuma = 16;
inline constexpr int kBlackChroma = 128;

// Below, t is a byte of the target, s that of the overlay, a the overlay's alpha, m the pixel's
// mask byte and L the level. "Scaled by L" is × L / 256, rounded to nearest.
struct BlendKernels {
  // out = (bias + the sum of byte × weight) >> 8, for the bytes from `first` up to `end`. `out` may
  // be one of the rows.
  void (*sum_rows)(uint8_t* out, std::span<const WeightedRow> rows, int first, int end, int bias);

  // t = t scaled by (256 - L) + s scaled by L.
  void (*cross_fade)(uint8_t* target, const uint8_t* overlay, int bytes, int level);

  // Premultiplied "over" on all four bytes, with the overlay scaled by L:
  // t = s + t × (255 - a) / 255, rounded to nearest.
  void (*over_rgb32)(uint8_t* target, const uint8_t* overlay, int pixels, int level);

  // The same overlay on 3-byte pixels, for an even L:
  // t = s scaled by L + t scaled by 2 × (128 - (((a + 1) × L / 2) >> 8)).
  void (*over_rgb24)(uint8_t* target, const uint8_t* overlay, int pixels, int level);

  // For an overlay that is premultiplied by its mask: with w = (m × L) >> 8,
  // t = (s × L + t × (255 - w) + 255) >> 8.
  void (*mask_rgb32)(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                     int level);

  // The 4:2:2 kernels take whole pairs of pixels. Luma has its pixel's w, and chroma the mean of
  // the pair's two. With w = (m × L) >> 8, t = (s × w + t × (255 - w) + 255) >> 8.
  void (*mask_422)(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                   int level, LumaByte luma);

  // Premultiplied, in 128ths so that signed products fit 16 bits. With h = L / 2, w = (m × h) >> 7
  // and o the byte of black, t = (((s - o) × h + (t - o) × ((256 - w) >> 1) + 127) >> 7) + o.
  void (*premultiplied_422)(uint8_t* target, const uint8_t* overlay, const uint8_t* mask,
                            int pixels, int level, LumaByte luma);

  // m = a.
  void (*alpha_to_mask)(const uint8_t* overlay, uint8_t* mask, int pixels);
};

extern const BlendKernels kScalarBlendKernels;
const BlendKernels& BlendKernelsFor(CpuLevel level = ActiveCpuLevel());

// The byte formula of `mask_422`.
constexpr int MixByWeight(int t, int s, int w) { return (s * w + t * (255 - w) + 255) >> 8; }

// Replaces each byte t of `pixels` / 2 pairs by `mix(t, s, weight, black)`, where `weigh` turns a
// mask byte into its pixel's weight.
template <class Weigh, class Mix>
void MixPairs422(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                 LumaByte luma, Weigh weigh, Mix mix) {
  const int luma_index = luma == LumaByte::kFirst ? 0 : 1;
  for (int x = 0; x + 1 < pixels; x += 2) {
    const int weights[2] = {weigh(mask[x]), weigh(mask[x + 1])};
    const int mean = (weights[0] + weights[1]) >> 1;
    for (int i = 0; i < 2; ++i) {
      const int y = 2 * (x + i) + luma_index;
      const int c = y ^ 1;
      target[y] = SaturateByte(mix(target[y], overlay[y], weights[i], kBlackLuma));
      target[c] = SaturateByte(mix(target[c], overlay[c], mean, kBlackChroma));
    }
  }
}

}  // namespace verdiq
