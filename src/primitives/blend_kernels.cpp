/*
 * Blends rows a byte at a time in integer arithmetic, and so defines the results that the vector
 * kernels match; those also call this table for what their vectors leave over. Levels count to
 * 256, so that scaling by one is a shift, and sums are clamped only when they are stored.
 */
#include "primitives/blend_kernels.h"

namespace verdiq {
namespace {

// Half a unit is added before the shift: 255 at level 128 gives (32640 + 128) >> 8 = 128, and
// level 256 gives the byte back.
int Scaled(int byte, int level) { return (byte * level + kFullLevel / 2) >> 8; }

void SumRows(uint8_t* out, std::span<const WeightedRow> rows, int first, int end, int bias) {
  for (int i = first; i < end; ++i) {
    int sum = bias;
    // Byte i of every row is read before out[i] is written, which is what lets `out` be one of the
    // rows.
    for (const WeightedRow& row : rows) sum += row.bytes[i] * row.weight;
    out[i] = SaturateByte(sum >> 8);
  }
}

void CrossFade(uint8_t* target, const uint8_t* overlay, int bytes, int level) {
  for (int i = 0; i < bytes; ++i) {
    // Both shares can round up: two bytes of 255 at level 128 give 128 + 128 = 256, which is
    // stored as 255.
    target[i] = SaturateByte(Scaled(target[i], kFullLevel - level) + Scaled(overlay[i], level));
  }
}

void OverRgb32(uint8_t* target, const uint8_t* overlay, int pixels, int level) {
  for (int x = 0; x < pixels; ++x, target += 4, overlay += 4) {
    const int kept = 255 - Scaled(overlay[3], level);
    for (int i = 0; i < 4; ++i) {
      target[i] = SaturateByte(Scaled(overlay[i], level) + (target[i] * kept + 127) / 255);
    }
  }
}

void OverRgb24(uint8_t* target, const uint8_t* overlay, int pixels, int level) {
  for (int x = 0; x < pixels; ++x, target += 3, overlay += 4) {
    // At level 256, alpha 255 gives 2 * (128 - 128) = 0 and alpha 0 gives 256, which leaves the
    // target as it is.
    const int kept = 2 * (128 - (((overlay[3] + 1) * (level / 2)) >> 8));
    for (int i = 0; i < 3; ++i) {
      target[i] = SaturateByte(Scaled(overlay[i], level) + Scaled(target[i], kept));
    }
  }
}

void MaskRgb32(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
               int level) {
  for (int x = 0; x < pixels; ++x, target += 4, overlay += 4) {
    const int kept = 255 - ((mask[x] * level) >> 8);
    for (int i = 0; i < 4; ++i) {
      // The 255 makes up for weights that end at 255: a target of 200 with kept = 255 gives (51000
      // + 255) >> 8 = 200, not 199.
      target[i] = SaturateByte((overlay[i] * level + target[i] * kept + 255) >> 8);
    }
  }
}

void Mask422(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels, int level,
             LumaByte luma) {
  MixPairs422(
      target, overlay, mask, pixels, luma, [=](int m) { return (m * level) >> 8; },
      [](int t, int s, int w, int /*black*/) { return MixByWeight(t, s, w); });
}

void Premultiplied422(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                      int level, LumaByte luma) {
  const int half = level / 2;
  MixPairs422(
      target, overlay, mask, pixels, luma, [=](int m) { return (m * half) >> 7; },
      [=](int t, int s, int w, int black) {
        // Distances from black are blended, and they may be negative. With s at black and w = 0,
        // the target's distance is multiplied by 128 and shifted back, so the target stays the
        // same.
        return (((s - black) * half + (t - black) * ((256 - w) >> 1) + 127) >> 7) + black;
      });
}

void AlphaToMask(const uint8_t* overlay, uint8_t* mask, int pixels) {
  for (int x = 0; x < pixels; ++x, overlay += 4) mask[x] = overlay[3];
}

}  // namespace

const BlendKernels kScalarBlendKernels = {SumRows,   CrossFade, OverRgb32,        OverRgb24,
                                          MaskRgb32, Mask422,   Premultiplied422, AlphaToMask};

}  // namespace verdiq
