#include "pixels/blend_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/kernel_checker.h"

namespace verdiq {
namespace {

using Row = std::vector<uint8_t>;

Row Repeat(const Row& pattern, int count) {
  Row row;
  while (count-- > 0) row.insert(row.end(), pattern.begin(), pattern.end());
  return row;
}

Row operator+(Row a, const Row& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BlendRows, EveryCpuLevelGivesTheSameBytes) {
  for (const int level : {0, 1, 77, 128, 254, 255, 256}) {
    SCOPED_TRACE(level);
    CheckKernel([&](KernelRun& run) {
      const BlendKernels& kernels = BlendKernelsFor();
      const int width = run.width;
      uint8_t* overlay = run.Noise(4 * width);
      std::fill_n(overlay + 4 * (width / 2), width, 0);
      uint8_t* mask = run.Noise(width);
      for (int x = 0; x < width; x += 3) mask[x] = x % 2 ? 255 : 0;

      kernels.cross_fade(run.Noise(width), overlay, width, level);
      kernels.over_rgb32(run.Noise(4 * width), overlay, width, level);
      kernels.over_rgb24(run.Noise(3 * width), overlay, width, level & ~1);
      kernels.mask_rgb32(run.Noise(4 * width), overlay, mask, width, level);
      kernels.alpha_to_mask(overlay, run.Noise(width), width);
      for (const LumaByte luma : {LumaByte::kFirst, LumaByte::kSecond}) {
        MixMask8Row(run.Noise(2 * width), overlay, mask, width, level, luma);
        MixPARGBRow(run.Noise(2 * width), overlay, mask, width, level, luma);
      }
      uint8_t* target = run.Noise(width);
      MixRowWeighted16(target, {overlay, level}, {target, kFullLevel - level}, width);
    });
  }
}

TEST(BlendRows, SumsOfAnyNumberOfRowsAreTheSameOnEveryCpuLevel) {
  CheckKernel([](KernelRun& run) {
    const Plane source = run.NoisePlane(run.width, kMaxBlendRows, 1);
    for (int count = 1; count <= kMaxBlendRows; ++count) {
      int32_t indices[kMaxBlendRows];
      uint8_t weights[kMaxBlendRows];
      for (int k = 0; k < count; ++k) {
        indices[k] = run.Between(0, kMaxBlendRows - 1);
        weights[k] = static_cast<uint8_t>(run.Between(0, std::min(255, 700 / count)));
      }
      BlendRowsWeighted(count, run.Noise(run.width), source.data, indices, run.width, weights,
                        source.stride);
    }
  });
}

TEST(BlendRows, OnlyTheGroupsOfFourRowsAndMoreRoundUp) {
  const Row source(20, 100);
  const int32_t indices[5] = {};
  const auto blend = [&](const Row& weights) {
    Row out(20);
    BlendRowsWeighted(static_cast<int>(weights.size()), out.data(), source.data(), indices, 20,
                      weights.data(), 20);
    return out;
  };
  EXPECT_EQ(blend({7}), Row(20, 100));
  EXPECT_EQ(blend({128, 127}), Row(20, 99));  // 99.6
  EXPECT_EQ(blend({85, 85, 86}), Row(20, 100));
  EXPECT_EQ(blend({51, 51, 51, 51, 51}), Row(16, 100) + Row(4, 99));
  EXPECT_EQ(blend({255, 255, 255}), Row(20, 255));
}

TEST(BlendRows, GroupsWeighAnOddLevelAsTheNextEvenOne) {
  const Row white(20, 255);
  Row target(20, 0);
  MixRowWeighted16(target.data(), {white.data(), 101}, {target.data(), 155}, 20);
  EXPECT_EQ(target, Row(16, 101) + Row(4, 100));  // 255 × 102 / 256 and 255 × 101 / 256
}

TEST(BlendRows, ChromaTakesThePairsMeanInGroupsAndItsOwnPixelsMaskAfterThem) {
  const Row overlay(20, 200);
  const Row mask = Repeat({0, 255}, 5);
  Row yuy2(20, 40), uyvy(20, 40);
  MixMask8Row(yuy2.data(), overlay.data(), mask.data(), 10, kFullLevel, LumaByte::kFirst);
  MixMask8Row(uyvy.data(), overlay.data(), mask.data(), 10, kFullLevel, LumaByte::kSecond);
  // (200 × 127 + 40 × 128 + 255) >> 8 = 120
  EXPECT_EQ(yuy2, Repeat({40, 120, 200, 120}, 4) + Row({40, 40, 200, 200}));
  EXPECT_EQ(uyvy, Repeat({120, 40, 120, 200}, 4) + Row({40, 40, 200, 200}));
}

TEST(BlendRows, PremultipliedOverlayAddsToWhatItsMaskLeaves) {
  struct Case {
    Row overlay;  // One pixel: luma, chroma.
    uint8_t mask;
    int level;
    Row in_groups, in_remainder;
  };
  const Row below = {117, 29};
  const Case cases[] = {
      {{200, 90}, 255, 256, {200, 90}, {200, 90}},
      {{200, 90}, 255, 0, below, below},
      {{16, 128}, 0, 256, below, below},
      {{66, 148}, 128, 256, {117, 99}, {116, 98}},  // 116.5 and 98.5
      {{255, 0}, 0, 256, {255, 0}, {255, 0}},
  };
  for (const Case& c : cases) {
    Row target = Repeat(below, 11);
    MixPARGBRow(target.data(), Repeat(c.overlay, 11).data(), Row(11, c.mask).data(), 11, c.level,
                LumaByte::kFirst);
    EXPECT_EQ(target, Repeat(c.in_groups, 8) + Repeat(c.in_remainder, 2) + below);
  }
}

}  // namespace
}  // namespace verdiq
