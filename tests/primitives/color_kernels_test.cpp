/*
 * Checks the pixel conversion kernels in two ways. The first test passes them noise rows through
 * CheckKernel, at widths that the run chooses. The other two work out yuv422_to_rgb32 and
 * rgb32_to_yuv422 pixel by pixel from formulas, for both matrices, and demand identical bytes;
 * ForManyWords supplies their input.
 */
#include "primitives/color_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/kernel_checker.h"

namespace verdiq {
namespace {

constexpr PairOrder kOrders[] = {kYuy2Order, kYvyuOrder, kUyvyOrder};

TEST(ColorKernels, VectorFormsEqualTheirTwins) {
  CheckKernel([](KernelRun& run) {
    const ColorKernels& k = ColorKernelsFor();
    const int w = run.width;
    // Two pixels share four bytes and an odd last pixel still takes a whole pair: width 5 needs 12
    // bytes.
    const size_t pair_bytes = (w + 1) / 2 * 4;
    // Here w counts four-byte words, not pixels; every three words begun take a 16-byte block, so
    // w = 4 needs 32 bytes.
    const size_t v210_bytes = (w + 2) / 3 * 16;
    for (const PairOrder order : kOrders) {
      for (const ColorMatrix matrix : {ColorMatrix::kBt601, ColorMatrix::kBt709}) {
        const uint8_t* pixels = run.Noise(4 * w);
        const uint8_t* pairs = run.Noise(pair_bytes);
        k.rgb32_to_yuv422(pixels, run.Noise(pair_bytes), w, order, matrix);
        k.yuv422_to_rgb32(pairs, run.Noise(4 * w), w, order, matrix);
      }
    }
    // One source serves all the kernels below, so it must suit the longest reader. A v210 row is
    // read in whole blocks: at w = 1 that is 16 bytes, where 6 * w alone would give 6.
    const uint8_t* a = run.Noise(6 * w + 16);
    const uint8_t* b = run.Noise(w);
    for (const PairOrder from : kOrders) {
      for (const PairOrder to : kOrders) k.reorder_yuv422(a, run.Noise(4 * w), w, from, to);
    }
    for (const auto to_words :
         {k.make_opaque, k.rgb24_to_rgb32, k.r210_to_rgb32, k.rgb32_to_r210, k.v210_to_uyvy}) {
      to_words(a, run.Noise(4 * w), w);
    }
    k.rgb32_to_rgb24(a, run.Noise(3 * w), w);
    k.uyvy_to_v210(a, run.Noise(v210_bytes), w);
    k.interleave(a, b, run.Noise(2 * w), w);
    uint8_t* even = run.Noise(w);
    k.deinterleave(a, even, run.Noise(w), w);
    k.average(a, b, run.Noise(w), w);
    k.quarter_towards(a, b, run.Noise(w), w);
  });
}

int Clamped(int value) { return std::clamp(value, 0, 255); }

// Halves round up. The nudge is far below the formulas' thousandths and settles their ties.
int Nearest(double value) { return Clamped(static_cast<int>(std::floor(value + 0.5 + 1e-6))); }

// Calls `check` with rows in which the first two bytes of the words take every value, for a spread
// of values of the third. The fourth repeats the first.
template <typename Check>
void ForManyWords(Check check) {
  std::vector<uint8_t> words(4 << 16);
  // Steps of 17 reach both ends, since 255 = 15 * 17, and give 16 rows of 65536 words.
  for (int third = 0; third < 256; third += 17) {
    for (int i = 0; i < 1 << 16; ++i) {
      words[4 * i] = words[4 * i + 3] = static_cast<uint8_t>(i);
      words[4 * i + 1] = static_cast<uint8_t>(i >> 8);
      words[4 * i + 2] = static_cast<uint8_t>(third);
    }
    check(words);
  }
}

TEST(ColorKernels, DecodeByTheFormulas) {
  // Read as UYVY, a word holds cb, luma, cr, luma, so the sweep covers every pair of cb and first
  // luma.
  ForManyWords([](const std::vector<uint8_t>& uyvy) {
    const int width = static_cast<int>(uyvy.size() / 2);
    std::vector<uint8_t> bt601, bt709, got(4 * width);
    for (int x = 0; x < width; ++x) {
      const int y = uyvy[2 * x + 1] - 16;
      // Both pixels of a pair use the same chroma: pixels 2 and 3 take cb from byte 4 and cr from
      // byte 6.
      const int cb = uyvy[x / 2 * 4] - 128;
      const int cr = uyvy[x / 2 * 4 + 2] - 128;
      for (const int v :
           {Nearest(1.164 * y + 2.017 * cb), Nearest(1.164 * y - 0.392 * cb - 0.813 * cr),
            Nearest(1.164 * y + 1.596 * cr), 255}) {
        bt601.push_back(v);
      }
      // These factors are in 256ths, and the shift rounds down where the other matrix rounds to
      // nearest. Luma 235 without colour gives 298 * 219 >> 8 = 254 here, but 1.164 * 219 = 254.9
      // becomes 255 above. The last entry is the opaque fourth byte, 65535 >> 8 = 255.
      for (const int v :
           {298 * y + 542 * cb, 298 * y - 55 * cb - 137 * cr, 298 * y + 459 * cr, 65535}) {
        bt709.push_back(Clamped(v >> 8));
      }
    }
    ColorKernelsFor().yuv422_to_rgb32(uyvy.data(), got.data(), width, kUyvyOrder,
                                      ColorMatrix::kBt601);
    ASSERT_TRUE(got == bt601);
    ColorKernelsFor().yuv422_to_rgb32(uyvy.data(), got.data(), width, kUyvyOrder,
                                      ColorMatrix::kBt709);
    ASSERT_TRUE(got == bt709);
  });
}

TEST(ColorKernels, EncodeByTheFormulas) {
  ForManyWords([](const std::vector<uint8_t>& pixels) {
    const int width = static_cast<int>(pixels.size() / 4);
    std::vector<uint8_t> bt601, bt709, got(2 * width);
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[4 * x];
      const uint8_t* pair = &pixels[x / 2 * 8];
      // Sums over both pixels of the pair, left undivided so that rounding happens once. The
      // halving follows in the chroma formulas, as / 2 and as a shift by 9 instead of 8.
      const int b = pair[0] + pair[4], g = pair[1] + pair[5], r = pair[2] + pair[6];
      bt601.push_back(Nearest(0.257 * p[2] + 0.504 * p[1] + 0.098 * p[0] + 16));
      bt709.push_back(((16 * p[0] + 157 * p[1] + 49 * p[2]) >> 8) + 16);
      // In YUY2 each luma byte is followed by a chroma byte, cb after the even pixel and cr after
      // the odd one.
      const bool cb = x % 2 == 0;
      bt601.push_back(Nearest(
          (cb ? -0.148 * r - 0.291 * g + 0.439 * b : 0.439 * r - 0.368 * g - 0.071 * b) / 2 + 128));
      // The shift rounds towards minus infinity, also below zero. Two pure blue pixels have b =
      // 510: cb is (57120 >> 9) + 128 = 239, and cr is (-5100 >> 9) + 128 = 118.
      bt709.push_back(((cb ? 112 * b - 87 * g - 26 * r : -10 * b - 102 * g + 112 * r) >> 9) + 128);
    }
    ColorKernelsFor().rgb32_to_yuv422(pixels.data(), got.data(), width, kYuy2Order,
                                      ColorMatrix::kBt601);
    ASSERT_TRUE(got == bt601);
    ColorKernelsFor().rgb32_to_yuv422(pixels.data(), got.data(), width, kYuy2Order,
                                      ColorMatrix::kBt709);
    ASSERT_TRUE(got == bt709);
  });
}

}  // namespace
}  // namespace verdiq
