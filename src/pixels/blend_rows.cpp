#include "pixels/blend_rows.h"

#include <array>
#include <cstring>

namespace verdiq {
namespace {

constexpr int kGroupBytes = 16;
constexpr int kGroupPixels = 8;
constexpr int kFewestRowsRoundedUp = 4;

// Added to a sum before its shift by 8.
constexpr int kRoundDown = 0;
constexpr int kRoundUp = 255;

int InWholeGroups(int length, int group) { return length - length % group; }

}  // namespace

void BlendRowsWeighted(int count, uint8_t* out, const uint8_t* base, const int32_t* indices,
                       int bytes, const uint8_t* weights, ptrdiff_t stride) {
  const auto row = [&](int k) { return base + indices[k] * (stride != 0 ? stride : 1); };
  if (count <= 1) {
    std::memmove(out, row(0), static_cast<size_t>(bytes));
    return;
  }
  std::array<WeightedRow, kMaxBlendRows> storage;
  const std::span rows = std::span(storage).first(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) rows[k] = {row(k), weights[k]};

  const BlendKernels& kernels = BlendKernelsFor();
  const int rounded_up = count >= kFewestRowsRoundedUp ? InWholeGroups(bytes, kGroupBytes) : 0;
  kernels.sum_rows(out, rows, 0, rounded_up, kRoundUp);
  kernels.sum_rows(out, rows, rounded_up, bytes, kRoundDown);
}

void BlendRows2(uint8_t* out, WeightedRow first, WeightedRow second, int bytes) {
  BlendKernelsFor().sum_rows(out, std::array{first, second}, 0, bytes, kRoundDown);
}

// As the weights add up to one, the offset of chroma samples passes through unchanged.
void MixRowWeighted16(uint8_t* out, WeightedRow first, WeightedRow second, int bytes) {
  const int grouped = InWholeGroups(bytes, kGroupBytes);
  const int odd = first.weight & 1;
  BlendRows2(out, {first.bytes, first.weight + odd}, {second.bytes, second.weight - odd}, grouped);
  BlendKernelsFor().sum_rows(out, std::array{first, second}, grouped, bytes, kRoundDown);
}

void MixMask8Row(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                 int level, LumaByte luma) {
  const int grouped = InWholeGroups(pixels, kGroupPixels);
  const int group_level = level == kFullLevel - 1 ? kFullLevel : level;
  BlendKernelsFor().mask_422(target, overlay, mask, grouped, group_level, luma);

  // In the remainder, chroma too goes by the mask of its own pixel.
  for (int i = 2 * grouped; i < 2 * pixels; ++i) {
    target[i] = SaturateByte(MixByWeight(target[i], overlay[i], (mask[i / 2] * level) >> 8));
  }
}

void MixPARGBRow(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
                 int level, LumaByte luma) {
  const int grouped = InWholeGroups(pixels, kGroupPixels);
  BlendKernelsFor().premultiplied_422(target, overlay, mask, grouped, level, luma);

  // The remainder works in 256ths, where an opaque pixel must count in full to hide the target.
  MixPairs422(
      target + 2 * grouped, overlay + 2 * grouped, mask + grouped, pixels - grouped, luma,
      [](int m) { return m == 255 ? kFullLevel : m; },
      [=](int t, int s, int m, int black) {
        return (((t - black) * (kFullLevel - ((level * m) >> 8)) + (s - black) * level) >> 8) +
               black;
      });
}

}  // namespace verdiq
