#include <array>
#include <cstddef>

#include "primitives/color_kernels.h"
#include "primitives/kernel_table.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/color_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr hn::ScalableTag<uint8_t> d8;
constexpr hn::ScalableTag<uint16_t> du16;
constexpr hn::ScalableTag<int16_t> di16;
constexpr hn::ScalableTag<uint32_t> du32;
constexpr hn::ScalableTag<int32_t> di32;
using Bytes = hn::Vec<decltype(d8)>;
using Shorts = hn::Vec<decltype(di16)>;
using Samples = hn::Vec<decltype(du16)>;
using Words = hn::Vec<decltype(du32)>;
using Sums = hn::Vec<decltype(di32)>;

// The scalar twins finish what is left of a row after its whole vectors.
constexpr const ColorKernels& kScalar = kScalarColorKernels;

constexpr int kBytes = static_cast<int>(hn::MaxLanes(d8));
constexpr int kWords = kBytes / 4;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint8_t kZeroByte = 0x80;  // As an index of a byte shuffle.

Words LoadWords(const uint8_t* bytes) { return hn::BitCast(du32, hn::LoadU(d8, bytes)); }

template <typename V>
void StoreBytes(V v, uint8_t* bytes) {
  hn::StoreU(hn::BitCast(d8, v), d8, bytes);
}

// The shuffle that builds every word from the bytes of the same word.
Bytes WordShuffle(const std::array<uint8_t, 4>& from) {
  alignas(16) uint8_t indices[16];
  for (int i = 0; i < 16; ++i) indices[i] = static_cast<uint8_t>(i / 4 * 4 + from[i % 4]);
  return hn::LoadDup128(d8, indices);
}

Bytes ReorderShuffle(PairOrder from, PairOrder to) {
  std::array<uint8_t, 4> indices;
  indices[to.y0] = from.y0;
  indices[to.cb] = from.cb;
  indices[to.y1] = from.y1;
  indices[to.cr] = from.cr;
  return WordShuffle(indices);
}

template <typename V>
Words Shuffle(V v, Bytes indices) {
  return hn::BitCast(du32, hn::TableLookupBytesOr0(hn::BitCast(d8, v), indices));
}

Shorts WeightPair(int16_t low, int16_t high) {
  return hn::OddEven(hn::Set(di16, high), hn::Set(di16, low));
}

// Adds both halves of each word, times their weights, to that word's sum: one multiply-add.
template <typename V>
Sums AddWeighted(Sums sums, V halves, Shorts weights) {
  Sums second = hn::Zero(di32);
  const Sums first =
      hn::ReorderWidenMulAccumulate(di32, hn::BitCast(di16, halves), weights, sums, second);
  return hn::RearrangeToOddPlusEven(first, second);
}

// Divides by the formulas' scale in two exact steps: a shift that makes a sum fit 15 bits, and a
// multiplication by the reciprocal of the rest, whose error stays too small to reach the quotient.
constexpr int kFirstShift = 3;
constexpr int kLastShift = 6;

Samples Reciprocal(const ColorFormulas& f) {
  constexpr int32_t kOne = 1 << (kFirstShift + 16 + kLastShift);
  return hn::Set(du16, static_cast<uint16_t>((kOne + f.scale - 1) / f.scale));
}

template <typename V>
Samples FinishDivision(V shifted_sums, Samples reciprocal) {
  return hn::ShiftRight<kLastShift>(hn::MulHigh(hn::BitCast(du16, shifted_sums), reciprocal));
}

// Pixels taken apart into words of 16-bit halves.
struct Channels {
  Samples blue_red;
  Samples green_alpha;
};

Channels SplitChannels(Words pixels) {
  const Samples halves = hn::BitCast(du16, pixels);
  return {hn::And(halves, hn::Set(du16, 0xFF)), hn::ShiftRight<8>(halves)};
}

// One of Y, Cb and Cr, from the channels of one pixel or the summed channels of two.
template <int kPixels>
class Encoder {
 public:
  Encoder(const RgbWeights& weights, int offset, const ColorFormulas& f)
      : blue_red_(WeightPair(weights.b, weights.r)),
        green_(WeightPair(weights.g, 0)),
        bias_(hn::Set(di32, kPixels * (offset * f.scale + f.rounding))) {}

  Sums ShiftedSum(const Channels& c) const {
    const Sums sum = AddWeighted(AddWeighted(bias_, c.blue_red, blue_red_), c.green_alpha, green_);
    return hn::ShiftRight<kFirstShift + kPixels - 1>(sum);
  }

 private:
  Shorts blue_red_;
  Shorts green_;
  Sums bias_;
};

void Rgb32ToYuv422(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                   ColorMatrix matrix) {
  const ColorFormulas& f = FormulasOf(matrix);
  const Encoder<1> y(f.y, kLumaOffset, f);
  const Encoder<2> cb(f.cb, kChromaOffset, f);
  const Encoder<2> cr(f.cr, kChromaOffset, f);
  const Samples reciprocal = Reciprocal(f);
  const Bytes to_order = ReorderShuffle(kYuy2Order, order);

  for (; width >= 2 * kWords; width -= 2 * kWords, source += 2 * kBytes, target += kBytes) {
    const Words low = LoadWords(source);
    const Words high = LoadWords(source + kBytes);
    const Channels even = SplitChannels(hn::ConcatEven(du32, high, low));
    const Channels odd = SplitChannels(hn::ConcatOdd(du32, high, low));
    const Channels both = {hn::Add(even.blue_red, odd.blue_red),
                           hn::Add(even.green_alpha, odd.green_alpha)};
    const Samples luma = FinishDivision(
        hn::Or(y.ShiftedSum(even), hn::ShiftLeft<16>(y.ShiftedSum(odd))), reciprocal);
    const Samples chroma = FinishDivision(
        hn::Or(cb.ShiftedSum(both), hn::ShiftLeft<16>(cr.ShiftedSum(both))), reciprocal);
    StoreBytes(Shuffle(hn::Or(luma, hn::ShiftLeft<8>(chroma)), to_order), target);
  }
  kScalar.rgb32_to_yuv422(source, target, width, order, matrix);
}

// One of R, G and B for the two pixels of each pair.
class Decoder {
 public:
  Decoder(const ChromaWeights& weights, const ColorFormulas& f)
      : weights_(WeightPair(weights.cb, weights.cr)),
        bias_(hn::Set(
            di32, f.rounding - f.luma * kLumaOffset - (weights.cb + weights.cr) * kChromaOffset)),
        reciprocal_(Reciprocal(f)) {}

  // Each 16-byte block holds the samples of four even pixels, then those of their odd partners.
  Samples Decode(Sums even_luma, Sums odd_luma, Words chroma) const {
    const Sums shared = AddWeighted(bias_, chroma, weights_);
    const Shorts sums =
        hn::ReorderDemote2To(di16, hn::ShiftRight<kFirstShift>(hn::Add(even_luma, shared)),
                             hn::ShiftRight<kFirstShift>(hn::Add(odd_luma, shared)));
    return hn::Min(FinishDivision(hn::Max(sums, hn::Zero(di16)), reciprocal_), hn::Set(du16, 255));
  }

 private:
  Shorts weights_;
  Sums bias_;
  Samples reciprocal_;
};

void Yuv422ToRgb32(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                   ColorMatrix matrix) {
  const ColorFormulas& f = FormulasOf(matrix);
  const Decoder red(f.r, f);
  const Decoder green(f.g, f);
  const Decoder blue(f.b, f);
  const Bytes pick_luma = WordShuffle({order.y0, kZeroByte, order.y1, kZeroByte});
  const Bytes pick_chroma = WordShuffle({order.cb, kZeroByte, order.cr, kZeroByte});

  for (; width >= 2 * kWords; width -= 2 * kWords, source += kBytes, target += 2 * kBytes) {
    const Words pairs = LoadWords(source);
    const Words luma = Shuffle(pairs, pick_luma);
    const Words chroma = Shuffle(pairs, pick_chroma);
    const Sums even = AddWeighted(hn::Zero(di32), luma, WeightPair(f.luma, 0));
    const Sums odd = AddWeighted(hn::Zero(di32), luma, WeightPair(0, f.luma));
    const Samples blue_green =
        hn::Or(blue.Decode(even, odd, chroma), hn::ShiftLeft<8>(green.Decode(even, odd, chroma)));
    const Samples red_alpha = hn::Or(red.Decode(even, odd, chroma), hn::Set(du16, kOpaque >> 16));
    hn::StoreInterleaved2(hn::BitCast(du32, hn::InterleaveLower(du16, blue_green, red_alpha)),
                          hn::BitCast(du32, hn::InterleaveUpper(du16, blue_green, red_alpha)), du32,
                          reinterpret_cast<uint32_t*>(target));
  }
  kScalar.yuv422_to_rgb32(source, target, width, order, matrix);
}

// Applies `map` to the whole vectors of a row of words and returns the bytes that this covered.
template <typename Map>
ptrdiff_t MapWords(const uint8_t* source, uint8_t* target, int words, Map map) {
  const ptrdiff_t bytes = ptrdiff_t{words / kWords} * kBytes;
  for (ptrdiff_t i = 0; i < bytes; i += kBytes) StoreBytes(map(LoadWords(source + i)), target + i);
  return bytes;
}

// Moves the bits at `kFrom` in each word to `kTo` and clears all others.
template <int kBits, int kFrom, int kTo>
Words MoveBits(Words words) {
  const Words mask = hn::Set(du32, ((1U << kBits) - 1) << kTo);
  if constexpr (kFrom > kTo) {
    return hn::And(hn::ShiftRight<kFrom - kTo>(words), mask);
  } else {
    return hn::And(hn::ShiftLeft<kTo - kFrom>(words), mask);
  }
}

// Three 10-bit samples in a word to and from its three lowest bytes.
Words NarrowSamples(Words w) {
  return hn::Or3(MoveBits<8, 2, 0>(w), MoveBits<8, 12, 8>(w), MoveBits<8, 22, 16>(w));
}

Words WidenSamples(Words w) {
  return hn::Or3(MoveBits<8, 0, 2>(w), MoveBits<8, 8, 12>(w), MoveBits<8, 16, 22>(w));
}

Words Opaque(Words pixels) { return hn::Or(pixels, hn::Set(du32, kOpaque)); }

void ReorderYuv422(const uint8_t* source, uint8_t* target, int pairs, PairOrder from,
                   PairOrder to) {
  const Bytes shuffle = ReorderShuffle(from, to);
  const ptrdiff_t done =
      MapWords(source, target, pairs, [&](Words w) HWY_ATTR { return Shuffle(w, shuffle); });
  kScalar.reorder_yuv422(source + done, target + done, pairs % kWords, from, to);
}

void MakeOpaque(const uint8_t* source, uint8_t* target, int width) {
  const ptrdiff_t done =
      MapWords(source, target, width, [](Words w) HWY_ATTR { return Opaque(w); });
  kScalar.make_opaque(source + done, target + done, width % kWords);
}

void R210ToRgb32(const uint8_t* source, uint8_t* target, int width) {
  const Bytes swap = WordShuffle({3, 2, 1, 0});
  const ptrdiff_t done = MapWords(source, target, width, [&](Words w) HWY_ATTR {
    return Opaque(NarrowSamples(Shuffle(w, swap)));
  });
  kScalar.r210_to_rgb32(source + done, target + done, width % kWords);
}

void Rgb32ToR210(const uint8_t* source, uint8_t* target, int width) {
  const Bytes swap = WordShuffle({3, 2, 1, 0});
  const ptrdiff_t done = MapWords(source, target, width, [&](Words w) HWY_ATTR {
    const Words low_bits =
        hn::Or3(MoveBits<2, 6, 0>(w), MoveBits<2, 14, 10>(w), MoveBits<2, 22, 20>(w));
    return Shuffle(hn::Or(WidenSamples(w), low_bits), swap);
  });
  kScalar.rgb32_to_r210(source + done, target + done, width % kWords);
}

// RGB24 and v210 both trade three bytes for a word. A vector of words matches three quarters of a
// vector of bytes, but a whole one is loaded or stored, so the loops stop while that still fits.
constexpr int kTripleBytes = 3 * kWords;

template <typename Index>
auto WordPermutation(Index index_of) {
  alignas(kBytes) int32_t indices[kWords];
  for (int i = 0; i < kWords; ++i) indices[i] = index_of(i) % kWords;
  return hn::SetTableIndices(du32, indices);
}

// Both return the words that they covered.
template <typename Map>
int TriplesToWords(const uint8_t* source, uint8_t* target, int triples, Map map) {
  alignas(16) static constexpr uint8_t kSpread[] = {0, 1, 2, 2, 3, 4,  5,  5,
                                                    6, 7, 8, 8, 9, 10, 11, 11};
  const auto into_blocks = WordPermutation([](int i) { return i / 4 * 3 + i % 4; });
  int done = 0;
  for (; triples - done > kBytes / 3; done += kWords, source += kTripleBytes, target += kBytes) {
    const Words blocks = hn::TableLookupLanes(LoadWords(source), into_blocks);
    StoreBytes(map(Shuffle(blocks, hn::LoadDup128(d8, kSpread))), target);
  }
  return done;
}

template <typename Map>
int WordsToTriples(const uint8_t* source, uint8_t* target, int triples, Map map) {
  alignas(16) static constexpr uint8_t kGather[] = {0,  1,  2,  4,  5, 6, 8, 9,
                                                    10, 12, 13, 14, 0, 0, 0, 0};
  const auto out_of_blocks = WordPermutation([](int i) { return i / 3 * 4 + i % 3; });
  int done = 0;
  for (; triples - done > kBytes / 3; done += kWords, source += kBytes, target += kTripleBytes) {
    const Words blocks = Shuffle(map(LoadWords(source)), hn::LoadDup128(d8, kGather));
    StoreBytes(hn::TableLookupLanes(blocks, out_of_blocks), target);
  }
  return done;
}

void Rgb24ToRgb32(const uint8_t* source, uint8_t* target, int width) {
  const ptrdiff_t done =
      TriplesToWords(source, target, width, [](Words w) HWY_ATTR { return Opaque(w); });
  kScalar.rgb24_to_rgb32(source + 3 * done, target + 4 * done, width - static_cast<int>(done));
}

void Rgb32ToRgb24(const uint8_t* source, uint8_t* target, int width) {
  const ptrdiff_t done = WordsToTriples(source, target, width, [](Words w) HWY_ATTR { return w; });
  kScalar.rgb32_to_rgb24(source + 4 * done, target + 3 * done, width - static_cast<int>(done));
}

void V210ToUyvy(const uint8_t* source, uint8_t* target, int pairs) {
  const ptrdiff_t done = WordsToTriples(source, target, pairs / 3 * 4,
                                        [](Words w) HWY_ATTR { return NarrowSamples(w); });
  kScalar.v210_to_uyvy(source + 4 * done, target + 3 * done,
                       pairs - static_cast<int>(done / 4 * 3));
}

void UyvyToV210(const uint8_t* source, uint8_t* target, int pairs) {
  const ptrdiff_t done = TriplesToWords(source, target, pairs / 3 * 4,
                                        [](Words w) HWY_ATTR { return WidenSamples(w); });
  kScalar.uyvy_to_v210(source + 3 * done, target + 4 * done,
                       pairs - static_cast<int>(done / 4 * 3));
}

void InterleaveBytes(const uint8_t* even, const uint8_t* odd, uint8_t* target, int count) {
  for (; count >= kBytes; count -= kBytes, even += kBytes, odd += kBytes, target += 2 * kBytes) {
    hn::StoreInterleaved2(hn::LoadU(d8, even), hn::LoadU(d8, odd), d8, target);
  }
  kScalar.interleave(even, odd, target, count);
}

void DeinterleaveBytes(const uint8_t* source, uint8_t* even, uint8_t* odd, int count) {
  for (; count >= kBytes; count -= kBytes, source += 2 * kBytes, even += kBytes, odd += kBytes) {
    const Bytes low = hn::LoadU(d8, source);
    const Bytes high = hn::LoadU(d8, source + kBytes);
    StoreBytes(hn::ConcatEven(d8, high, low), even);
    StoreBytes(hn::ConcatOdd(d8, high, low), odd);
  }
  kScalar.deinterleave(source, even, odd, count);
}

void AverageBytes(const uint8_t* a, const uint8_t* b, uint8_t* target, int count) {
  for (; count >= kBytes; count -= kBytes, a += kBytes, b += kBytes, target += kBytes) {
    StoreBytes(hn::AverageRound(hn::LoadU(d8, a), hn::LoadU(d8, b)), target);
  }
  kScalar.average(a, b, target, count);
}

void QuarterTowards(const uint8_t* a, const uint8_t* b, uint8_t* target, int count) {
  for (; count >= kBytes; count -= kBytes, a += kBytes, b += kBytes, target += kBytes) {
    // Two means, of which only the second may round up. Complementing makes the first round down.
    const Bytes start = hn::LoadU(d8, a);
    const Bytes halfway = hn::Not(hn::AverageRound(hn::Not(start), hn::Not(hn::LoadU(d8, b))));
    StoreBytes(hn::AverageRound(start, halfway), target);
  }
  kScalar.quarter_towards(a, b, target, count);
}

constexpr ColorKernels kKernels = {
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

}  // namespace
}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::ColorKernels& verdiq::ColorKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarColorKernels, kKernels);
}
#endif
