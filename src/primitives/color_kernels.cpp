/*
 * Converts rows between 8-bit RGB, packed 4:2:2 and two 10-bit packings, and interleaves, splits
 * and averages rows of bytes. The functions keep no state and are reached through the table at the
 * end. The conversions between RGB and 4:2:2 take their weights from FormulasOf and the place of
 * each sample from a PairOrder, so one loop serves every byte order. Whatever produces four-byte
 * pixels writes them through StorePixel, which makes them opaque.
 */
#include "primitives/color_kernels.h"

#include <algorithm>
#include <cstring>

namespace verdiq {
namespace {

constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kAlpha = 3;
constexpr uint8_t kOpaque = 255;

// A v210 row is the samples of UYVY in their order, three to a word and four words to a group.
constexpr int kSamplesPerWord = 3;
constexpr int kSamplesPerGroup = 12;

// Copying lets a word lie at any address; its bytes are taken in the machine's own order.
uint32_t LoadWord(const uint8_t* bytes) {
  uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void StoreWord(uint32_t word, uint8_t* bytes) { std::memcpy(bytes, &word, sizeof word); }

// Only the low eight bits of each argument are kept, so a caller may leave other bits above them,
// as R210ToRgb32 does.
void StorePixel(uint32_t b, uint32_t g, uint32_t r, uint8_t* pixel) {
  pixel[kBlue] = static_cast<uint8_t>(b);
  pixel[kGreen] = static_cast<uint8_t>(g);
  pixel[kRed] = static_cast<uint8_t>(r);
  pixel[kAlpha] = kOpaque;
}

// The offset goes in before the division, which keeps the dividend positive.
uint8_t EncodeMean(const uint8_t* first, const uint8_t* second, const RgbWeights& weights,
                   int offset, const ColorFormulas& f) {
  // The sum covers two pixels, so the offset, the rounding and the divisor are doubled to match.
  // Passing one pixel twice gives that pixel's own value, which is how luma is made.
  const int sum = weights.r * (first[kRed] + second[kRed]) +
                  weights.g * (first[kGreen] + second[kGreen]) +
                  weights.b * (first[kBlue] + second[kBlue]);
  return static_cast<uint8_t>((sum + 2 * (offset * f.scale + f.rounding)) / (2 * f.scale));
}

void Rgb32ToYuv422(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                   ColorMatrix matrix) {
  const ColorFormulas& f = FormulasOf(matrix);
  for (int x = 0; x < width; x += 2, source += 8, target += 4) {
    const uint8_t* first = source;
    // In an odd width the last pixel is paired with itself. The pair is still written whole, so
    // the target needs four bytes for it: a width of 5 fills 12 bytes.
    const uint8_t* second = x + 1 < width ? source + 4 : first;
    target[order.y0] = EncodeMean(first, first, f.y, kLumaOffset, f);
    target[order.y1] = EncodeMean(second, second, f.y, kLumaOffset, f);
    target[order.cb] = EncodeMean(first, second, f.cb, kChromaOffset, f);
    target[order.cr] = EncodeMean(first, second, f.cr, kChromaOffset, f);
  }
}

void Yuv422ToRgb32(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                   ColorMatrix matrix) {
  const ColorFormulas& f = FormulasOf(matrix);
  for (int x = 0; x < width; ++x, target += 4) {
    // Two pixels share each four-byte pair: pixel 5 reads the pair at byte 8 and takes its second
    // luma.
    const uint8_t* pair = source + x / 2 * 4;
    const int y = pair[x % 2 == 0 ? order.y0 : order.y1] - kLumaOffset;
    const int cb = pair[order.cb] - kChromaOffset;
    const int cr = pair[order.cr] - kChromaOffset;
    const auto decode = [&](const ChromaWeights& weights) {
      const int sum = f.luma * y + weights.cb * cb + weights.cr * cr;
      // The division truncates towards zero, which differs from rounding down only for negative
      // sums, and those become 0 either way.
      return std::clamp((sum + f.rounding) / f.scale, 0, 255);
    };
    StorePixel(decode(f.b), decode(f.g), decode(f.r), target);
  }
}

void ReorderYuv422(const uint8_t* source, uint8_t* target, int pairs, PairOrder from,
                   PairOrder to) {
  for (int i = 0; i < pairs; ++i, source += 4, target += 4) {
    // Where the orders differ, the rows must not be the same one: this write could replace a
    // sample that is still to be read.
    target[to.y0] = source[from.y0];
    target[to.cb] = source[from.cb];
    target[to.y1] = source[from.y1];
    target[to.cr] = source[from.cr];
  }
}

void MakeOpaque(const uint8_t* source, uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += 4, target += 4) {
    StorePixel(source[kBlue], source[kGreen], source[kRed], target);
  }
}

void Rgb24ToRgb32(const uint8_t* source, uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += 3, target += 4) {
    StorePixel(source[kBlue], source[kGreen], source[kRed], target);
  }
}

void Rgb32ToRgb24(const uint8_t* source, uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += 4, target += 3) std::memcpy(target, source, 3);
}

void R210ToRgb32(const uint8_t* source, uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += 4, target += 4) {
    // The word is stored big-endian, with blue in its lowest ten bits, then green, then red. The
    // swap brings it into the order of a little-endian machine.
    const uint32_t word = __builtin_bswap32(LoadWord(source));
    // Each shift also drops the two lowest bits of its ten-bit sample, so 1023 becomes 255.
    StorePixel(word >> 2, word >> 12, word >> 22, target);
  }
}

void Rgb32ToR210(const uint8_t* source, uint8_t* target, int width) {
  // The top two bits are repeated at the bottom, so that 255 becomes 1023 and not 1020, while 0
  // stays 0. Shifting right by 2 gives the byte back.
  const auto widen = [](uint32_t sample) { return sample << 2 | sample >> 6; };
  for (int x = 0; x < width; ++x, source += 4, target += 4) {
    const uint32_t word =
        widen(source[kRed]) << 20 | widen(source[kGreen]) << 10 | widen(source[kBlue]);
    StoreWord(__builtin_bswap32(word), target);
  }
}

void V210ToUyvy(const uint8_t* source, uint8_t* target, int pairs) {
  for (int i = 0; i < 4 * pairs; ++i) {
    const uint32_t word = LoadWord(source + i / kSamplesPerWord * 4);
    // Sample 7 lies in word 2 as its middle sample, so it is shifted by 10 + 2 = 12, the 2
    // dropping its lowest bits.
    target[i] = static_cast<uint8_t>(word >> (10 * (i % kSamplesPerWord) + 2));
  }
}

void UyvyToV210(const uint8_t* source, uint8_t* target, int pairs) {
  const int samples = 4 * pairs;
  const auto widened = [&](int i) {
    // Past the row's end the samples are black; the even ones are chroma, as in UYVY.
    const uint32_t black = i % 2 == 0 ? kChromaOffset : kLumaOffset;
    return (i < samples ? source[i] : black) << 2;
  };
  // The loop runs on to the end of a group, so the target needs room for whole groups of 16 bytes.
  // Two pairs are 8 samples, yet four words are written, the last one all filler. No pairs write
  // nothing.
  for (int i = 0; i < samples || i % kSamplesPerGroup != 0; i += kSamplesPerWord, target += 4) {
    StoreWord(widened(i) | widened(i + 1) << 10 | widened(i + 2) << 20, target);
  }
}

void InterleaveBytes(const uint8_t* even, const uint8_t* odd, uint8_t* target, int count) {
  for (int i = 0; i < count; ++i, target += 2) {
    target[0] = even[i];
    target[1] = odd[i];
  }
}

void DeinterleaveBytes(const uint8_t* source, uint8_t* even, uint8_t* odd, int count) {
  for (int i = 0; i < count; ++i, source += 2) {
    even[i] = source[0];
    odd[i] = source[1];
  }
}

void AverageBytes(const uint8_t* a, const uint8_t* b, uint8_t* target, int count) {
  // Halves round up: 1 and 2 give 2.
  for (int i = 0; i < count; ++i) target[i] = static_cast<uint8_t>((a[i] + b[i] + 1) >> 1);
}

void QuarterTowards(const uint8_t* a, const uint8_t* b, uint8_t* target, int count) {
  // Three parts of `a` to one of `b`, halves rounded up: 10 and 20 give (30 + 20 + 2) >> 2 = 13.
  for (int i = 0; i < count; ++i) target[i] = static_cast<uint8_t>((3 * a[i] + b[i] + 2) >> 2);
}

}  // namespace

const ColorKernels kScalarColorKernels = {
    .rgb32_to_yuv422 = Rgb32ToYuv422,
    .yuv422_to_rgb32 = Yuv422ToRgb32,
    .reorder_yuv422 = ReorderYuv422,
    .make_opaque = MakeOpaque,
    .rgb24_to_rgb32 = Rgb24ToRgb32,
    .rgb32_to_rgb24 = Rgb32ToRgb24,
    .r210_to_rgb32 = R210ToRgb32,
    .rgb32_to_r210 = Rgb32ToR210,
    .v210_to_uyvy = V210ToUyvy,
    .uyvy_to_v210 = UyvyToV210,
    .interleave = InterleaveBytes,
    .deinterleave = DeinterleaveBytes,
    .average = AverageBytes,
    .quarter_towards = QuarterTowards,
};

}  // namespace verdiq
