/*
 * Tests the colour model, matte, filter, spill and alpha kernels. Most tests pass noise through
 * CheckKernel, with parameters drawn from the run. Where noise is not enough, inputs are
 * exhaustive: the colour model rows of every supported level are compared with the scalar table
 * over all 2^24 colours, and premultiplication is compared with real division over every pair of
 * alpha and colour. A table of known colours pins the scales and byte orders that a comparison
 * between levels can't see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

#include "primitives/alpha_kernels.h"
#include "primitives/color_model.h"
#include "primitives/color_model_kernels.h"
#include "primitives/filter3x3_kernels.h"
#include "primitives/matte_kernels.h"
#include "primitives/spill_kernels.h"
#include "support/kernel_checker.h"

namespace verdiq {
namespace {

// Pointers to members let one test body take the same row from any level's table. The suite below
// is sized by this array, so a new entry is tested without further changes.
constexpr std::array kColorModelRows = {
    &ColorModelKernels::rgb_to_hls, &ColorModelKernels::hls_to_rgb, &ColorModelKernels::rgb_to_yuv,
    &ColorModelKernels::yuv_to_rgb};

uint8_t* BytesOf(std::vector<uint32_t>& pixels) {
  return reinterpret_cast<uint8_t*>(pixels.data());
}

// The vector forms replace divisions and lean on float rounding; only all colours can vouch for
// them.
class EveryColour : public testing::TestWithParam<int> {};

TEST_P(EveryColour, ConvertsAlikeOnEveryLevel) {
  constexpr int kBatch = 1 << 16;
  const auto row = kColorModelRows[GetParam()];
  // Both outputs start as zeros, so a fourth byte that the rows leave alone compares equal.
  std::vector<uint32_t> colours(kBatch), expected(kBatch), actual(kBatch);
  // 256 batches of 65536 consecutive numbers cover the three colour bytes; the fourth stays 0.
  for (uint32_t first = 0; first < 1 << 24; first += kBatch) {
    std::iota(colours.begin(), colours.end(), first);
    (kScalarColorModelKernels.*row)(BytesOf(colours), BytesOf(expected), kBatch);
    for (const CpuLevel level : SupportedCpuLevels()) {
      // Scalar is the reference and would only be compared with itself.
      if (level == CpuLevel::kScalar) continue;
      (ColorModelKernelsFor(level).*row)(BytesOf(colours), BytesOf(actual), kBatch);
      ASSERT_TRUE(actual == expected) << CpuLevelName(level) << ", from colour " << first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ColorModel, EveryColour, testing::Range<int>(0, kColorModelRows.size()));

TEST(ColorModel, GivesKnownColoursAndKeepsTheFourthByte) {
  const struct {
    void (*convert)(ConstPlane, Plane);
    // The HLS cases hold their colours as blue, green, red, and a full turn of hue is 255 units:
    // 120 degrees become 120 * 255 / 360 = 85. The YUV cases weigh the first byte as red: 0.299 *
    // 100 + 0.587 * 150 + 0.114 * 200 = 140.75, stored as 141.
    std::array<uint8_t, 3> from, to;
  } kCases[] = {
      {RGBToHLS_Image, {0, 254, 0}, {85, 127, 255}},       // Green is at 120 degrees.
      {RGBToHLS_Image, {200, 100, 100}, {170, 150, 121}},  // S = 100 / 210.
      {RGBToHLS_Image, {50, 40, 200}, {252, 120, 170}},    // 356.25 degrees; S = 2 / 3.
      {RGBToHLS_Image, {77, 77, 77}, {0, 77, 0}},
      {HLSToRGB_Image, {85, 127, 255}, {0, 254, 0}},
      {HLSToRGB_Image, {170, 150, 121}, {200, 100, 100}},
      {HLSToRGB_Image, {17, 100, 255}, {0, 80, 200}},  // 24 degrees.
      {RGBToYUV_Image, {100, 150, 200}, {141, 157, 92}},
      {RGBToYUV_Image, {255, 0, 0}, {76, 90, 255}},
      {YUVToRGB_Image, {141, 157, 92}, {100, 150, 200}},
  };
  for (const auto& [convert, from, to] : kCases) {
    const uint8_t source[] = {from[0], from[1], from[2], 1};
    // The target's 99 must stay, neither cleared nor overwritten by the 1 in the source.
    std::array<uint8_t, 4> target = {0, 0, 0, 99};
    convert({source, 4, 1, 1}, {target.data(), 4, 1, 1});
    EXPECT_EQ(target, (std::array<uint8_t, 4>{to[0], to[1], to[2], 99}));
  }
}

TEST(KeyingKernels, ColourModelsMatchTheirTwins) {
  CheckKernel([](KernelRun& run) {
    for (const auto convert : {RGBToHLS_Image, HLSToRGB_Image, RGBToYUV_Image, YUVToRGB_Image}) {
      const Plane source = run.NoisePlane(run.width, 2, 4);
      convert(source, run.NoisePlane(run.width, 2, 4));
      // Source and target may be the same plane, so a kernel must load pixels before it stores
      // over them.
      convert(source, source);
    }
  });
}

TEST(KeyingKernels, MatteRowsMatchTheirTwins) {
  CheckKernel([](KernelRun& run) {
    const MatteKernels& kernels = MatteKernelsFor();
    // From ranges that noise never meets to ones that hold all of it.
    for (const int radii : {0x010101, run.Between(1, 0xFFFFFF), 0xFFFFFF}) {
      // The radii are packed one to a byte: 0x010101 is a radius of 1 in each channel.
      KeyEllipsoid key(run.Between(0, 0xFFFFFF), radii, run.Between(0, 1) * 200);
      key.CutRamp(run.Between(0, 1) * 102, run.Between(0, 1) ? 230 : 255);
      kernels.key(run.Noise(4 * run.width), key, run.Between(0, 9), run.Noise(run.width),
                  run.width);
    }
    kernels.add_inverted(run.Noise(run.width), run.Noise(run.width), run.width);
    kernels.clamp(run.Between(0, 255), run.Between(0, 255), run.Noise(run.width), run.width);
    kernels.invert(run.Noise(run.width), run.width);
    // Two source bytes make one target byte.
    kernels.halve(run.Noise(2 * run.width), run.Noise(run.width), run.width);

    const Plane plane = run.NoisePlane(run.width, 3, 1);
    for (int y = 0; y < plane.height; ++y) std::fill_n(plane.Row(y), plane.width, 7);
    EXPECT_TRUE(kernels.is_flat(plane));
    // One pixel differs by a single step, in the last column of any row, where a vector loop that
    // drops its remainder would miss it.
    plane.Row(run.Between(0, 2))[run.width - 1] = 6;
    EXPECT_FALSE(kernels.is_flat(plane));
  });
}

TEST(KeyingKernels, FiltersMatchTheirTwins) {
  CheckKernel([](KernelRun& run) {
    const Filter3x3Kernels& kernels = Filter3x3KernelsFor();
    // Drawn once, so that all planes of a run agree in size. At heights 1 and 2 no pixel has a
    // full 3x3 neighbourhood.
    const int height = run.Between(1, 6);
    const auto plane = [&] { return run.NoisePlane(run.width + 2, height, 1); };
    for (const auto filter : {kernels.erode, kernels.dilate, kernels.gauss})
      filter(plane(), plane());
    kernels.mean_up_to(plane(), plane(), plane());
  });
}

TEST(KeyingKernels, SpillRowsMatchTheirTwins) {
  CheckKernel([](KernelRun& run) {
    const SpillKernels& kernels = SpillKernelsFor();
    for (const SpillRow correct : {kernels.coefficients, kernels.blue, kernels.green}) {
      // The limits go from small factors to nearly the whole int range, where products no longer
      // fit 32 bits and all levels must still agree. The range stops at -INT_MAX because INT_MIN
      // has no positive counterpart.
      for (const int limit : {100, 40000, INT_MAX}) {
        const auto byte = [&] { return static_cast<uint8_t>(run.Between(16, 240)); };
        const auto value = [&] { return run.Between(-limit, limit); };
        const SpillCancel cancel = {byte(), byte(), byte(), value(), value(), value()};
        correct(run.Noise(run.width), cancel, run.Noise(4 * run.width), run.width);
      }
    }
  });
}

TEST(KeyingKernels, AlphaRowsMatchTheirTwins) {
  CheckKernel([](KernelRun& run) {
    const AlphaKernels& kernels = AlphaKernelsFor();
    uint8_t* matte = run.Noise(run.width);
    // A zero first half gives the kernels whole blocks without alpha, and a border where zeros
    // meet noise.
    std::fill_n(matte, run.width / 2, 0);
    kernels.merge(matte, run.Noise(4 * run.width), run.width);
    kernels.merge_premultiply(matte, run.Noise(4 * run.width), run.width);
    kernels.premultiply(run.Noise(4 * run.width), run.width);
  });
}

TEST(KeyingKernels, PremultiplicationRoundsEveryProductToNearest) {
  for (const CpuLevel level : SupportedCpuLevels()) {
    std::vector<uint32_t> pixels(1 << 16);
    // The high byte of i is the alpha and the low byte a grey put in all three channels, so 65536
    // pixels hold every combination.
    for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = i >> 8 << 24 | (i & 255) * 0x010101;
    AlphaKernelsFor(level).premultiply(BytesOf(pixels), static_cast<int>(pixels.size()));
    for (uint32_t i = 0; i < pixels.size(); ++i) {
      // For i = 0x8040 this is 128 * 64 / 255 = 32.1, so the pixel must become 0x80202020. Ties
      // can't occur, because 255 is odd.
      const uint32_t colour = std::lround((i >> 8) * (i & 255) / 255.0);
      ASSERT_EQ(pixels[i], i >> 8 << 24 | colour * 0x010101) << CpuLevelName(level);
    }
  }
}

}  // namespace
}  // namespace verdiq
