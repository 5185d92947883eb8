/*
 * Converts, reorders and blends pixel rows a whole vector at a time and passes what is left of
 * each row to the scalar table. Highway compiles the body once per target, so each vector target's
 * namespace gets its own kernels and its own kKernels, and ColorKernelsFor, compiled once, picks a
 * table by CPU level. The matrix kernels compute fixed-point sums through Encoder and Decoder and
 * share one division, while most kernels on words or byte triples hand a small function to
 * MapWords, TriplesToWords or WordsToTriples. No kernel keeps state between calls.
 */
#include <array>
#include <cstddef>

#include "primitives/color_kernels.h"
#include "primitives/kernel_table.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/color_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

// The scalar twins finish what is left of a row after its whole vectors.
constexpr const ColorKernels& kScalar = kScalarColorKernels;

constexpr int kVectorWords = kVectorBytes / 4;
constexpr uint32_t kOpaque = 0xFF000000;
// The top bit makes TableLookupBytesOr0 yield zero. WordShuffle adds at most 12 to it, and 0x8C
// still has that bit.
constexpr uint8_t kZeroByte = 0x80;  // As an index of a byte shuffle.

// The shuffle that builds every word from the bytes of the same word.
VU8 WordShuffle(const std::array<uint8_t, 4>& from) {
  // Byte lookups stay within 16-byte blocks, so one block of indices is repeated over the vector.
  // {3, 2, 1, 0} becomes 3 2 1 0 7 6 5 4 and so on, which reverses each word.
  alignas(16) uint8_t indices[16];
  for (int i = 0; i < 16; ++i) indices[i] = static_cast<uint8_t>(i / 4 * 4 + from[i % 4]);
  return hn::LoadDup128(du8, indices);
}

// Indexed by the place in the target, with the place in the source as the value: from YUY2 to UYVY
// this gives {1, 0, 3, 2}.
VU8 ReorderShuffle(PairOrder from, PairOrder to) {
  std::array<uint8_t, 4> indices;
  indices[to.y0] = from.y0;
  indices[to.cb] = from.cb;
  indices[to.y1] = from.y1;
  indices[to.cr] = from.cr;
  return WordShuffle(indices);
}

template <typename V>
VU32 Shuffle(V v, VU8 indices) {
  return hn::BitCast(du32, hn::TableLookupBytesOr0(hn::BitCast(du8, v), indices));
}

// Divides by the formulas' scale in two exact steps: a shift that makes a sum fit 15 bits, and a
// multiplication by the reciprocal of the rest, whose error stays too small to reach the quotient.
constexpr int kFirstShift = 3;
constexpr int kLastShift = 6;

// Rounded up, so that exact multiples do not fall one short. Scale 1000 gives 33555, and 125 *
// 33555 >> 22 is 1, where 33554 would give 0. Scale 1024 gives exactly 32768. Both fit an unsigned
// 16-bit lane.
VU16 Reciprocal(const ColorFormulas& f) {
  constexpr int32_t kOne = 1 << (kFirstShift + 16 + kLastShift);
  return hn::Set(du16, static_cast<uint16_t>((kOne + f.scale - 1) / f.scale));
}

// The lanes are read as unsigned, so no sum may be negative here. Luma 16 at scale 1000: 16500 >>
// 3 is 2062, the high half of 2062 * 33555 is 1055, and 1055 >> 6 is 16.
template <typename V>
VU16 FinishDivision(V shifted_sums, VU16 reciprocal) {
  return hn::ShiftRight<kLastShift>(hn::MulHigh(hn::BitCast(du16, shifted_sums), reciprocal));
}

// Samples widened to 16 bits, two to each 32-bit lane: blue below red, and green below alpha.
// DotPairs then sums a lane's two products, and Encoder gives alpha the weight 0.
struct Channels {
  VI16 blue_red;
  VI16 green_alpha;
};

Channels SplitChannels(VU32 pixels) { return {EvenBytes(pixels), OddBytes(pixels)}; }

// One of Y, Cb and Cr, from the channels of one pixel or the summed channels of two.
template <int kPixels>
class Encoder {
 public:
  // The offset goes in before the division, which keeps even the lowest chroma sum positive: -439
  // * 255 + 128500 is 16555 for BT.601. It counts once per summed pixel.
  Encoder(const RgbWeights& weights, int offset, const ColorFormulas& f)
      : blue_red_(Pairs(weights.b, weights.r)),
        green_(Pairs(weights.g, 0)),
        bias_(Ints(kPixels * (offset * f.scale + f.rounding))) {}

  // For two pixels the shift is one longer, which turns their sum into the mean without rounding
  // twice. Results lie between 0 and 32767, so the upper half of each 32-bit lane is zero.
  VI32 ShiftedSum(const Channels& c) const {
    const VI32 sum = DotPairs(c.blue_red, blue_red_) + DotPairs(c.green_alpha, green_) + bias_;
    return hn::ShiftRight<kFirstShift + kPixels - 1>(sum);
  }

 private:
  VI16 blue_red_;
  VI16 green_;
  VI32 bias_;
};

void Rgb32ToYuv422(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                   ColorMatrix matrix) {
  const ColorFormulas& f = FormulasOf(matrix);
  const Encoder<1> y(f.y, kLumaOffset, f);
  const Encoder<2> cb(f.cb, kChromaOffset, f);
  const Encoder<2> cr(f.cr, kChromaOffset, f);
  const VU16 reciprocal = Reciprocal(f);
  const VU8 to_order = ReorderShuffle(kYuy2Order, order);

  // Steps cover an even number of pixels, so a chroma pair is never split between this loop and
  // the scalar tail.
  for (; width >= 2 * kVectorWords;
       width -= 2 * kVectorWords, source += 2 * kVectorBytes, target += kVectorBytes) {
    const VU32 low = LoadPixels(source);
    const VU32 high = LoadPixels(source + kVectorBytes);
    const Channels even = SplitChannels(hn::ConcatEven(du32, high, low));
    const Channels odd = SplitChannels(hn::ConcatOdd(du32, high, low));
    const Channels both = {hn::Add(even.blue_red, odd.blue_red),
                           hn::Add(even.green_alpha, odd.green_alpha)};
    // Two sums share each 32-bit lane, the even pixel's below the odd one's, so one division
    // serves both. The OR relies on ShiftedSum leaving the upper half clear.
    const VU16 luma = FinishDivision(
        hn::Or(y.ShiftedSum(even), hn::ShiftLeft<16>(y.ShiftedSum(odd))), reciprocal);
    const VU16 chroma = FinishDivision(
        hn::Or(cb.ShiftedSum(both), hn::ShiftLeft<16>(cr.ShiftedSum(both))), reciprocal);
    // Luma fills the low byte of each 16-bit lane and chroma the high one, which makes the bytes
    // Y0 Cb Y1 Cr. That is YUY2, the order from which to_order starts.
    StorePixels(Shuffle(hn::Or(luma, hn::ShiftLeft<8>(chroma)), to_order), target);
  }
  kScalar.rgb32_to_yuv422(source, target, width, order, matrix);
}

// One of R, G and B for the two pixels of each pair.
class Decoder {
 public:
  // Takes the offsets of luma and chroma out in one constant. For BT.601 red it is 500 - 18624 -
  // 204288 = -222412, so Y 16 with neutral Cr leaves just the rounding, 500, and gives 0.
  Decoder(const ChromaWeights& weights, const ColorFormulas& f)
      : weights_(Pairs(weights.cb, weights.cr)),
        bias_(hn::Set(
            di32, f.rounding - f.luma * kLumaOffset - (weights.cb + weights.cr) * kChromaOffset)),
        reciprocal_(Reciprocal(f)) {}

  // Each 16-byte block holds the samples of four even pixels, then those of their odd partners.
  VU16 Decode(VI32 even_luma, VI32 odd_luma, VI16 chroma) const {
    const VI32 shared = DotPairs(chroma, weights_) + bias_;
    // The narrowing saturates, which does no harm: 32767 still divides to 262 at scale 1000 and to
    // 255 at scale 1024, so anything cut off there ends as 255 anyway.
    const VI16 sums =
        hn::ReorderDemote2To(di16, hn::ShiftRight<kFirstShift>(hn::Add(even_luma, shared)),
                             hn::ShiftRight<kFirstShift>(hn::Add(odd_luma, shared)));
    // Negative sums must become 0 before the division, which would read them as large unsigned
    // values and end at 255 instead of black.
    return hn::Min(FinishDivision(hn::Max(sums, hn::Zero(di16)), reciprocal_), hn::Set(du16, 255));
  }

 private:
  VI16 weights_;
  VI32 bias_;
  VU16 reciprocal_;
};

void Yuv422ToRgb32(const uint8_t* source, uint8_t* target, int width, PairOrder order,
                   ColorMatrix matrix) {
  const ColorFormulas& f = FormulasOf(matrix);
  const Decoder red(f.r, f);
  const Decoder green(f.g, f);
  const Decoder blue(f.b, f);
  // Each sample lands in the low byte of a 16-bit lane under a zero byte, so it is widened and put
  // in a fixed order by the same lookup.
  const VU8 pick_luma = WordShuffle({order.y0, kZeroByte, order.y1, kZeroByte});
  const VU8 pick_chroma = WordShuffle({order.cb, kZeroByte, order.cr, kZeroByte});

  for (; width >= 2 * kVectorWords;
       width -= 2 * kVectorWords, source += kVectorBytes, target += 2 * kVectorBytes) {
    const VU32 pairs = LoadPixels(source);
    const VI16 luma = hn::BitCast(di16, Shuffle(pairs, pick_luma));
    const VI16 chroma = hn::BitCast(di16, Shuffle(pairs, pick_chroma));
    // The zero weight drops the other pixel's luma, leaving one 32-bit product per pair in each
    // vector.
    const VI32 even = DotPairs(luma, Pairs(f.luma, 0));
    const VI32 odd = DotPairs(luma, Pairs(0, f.luma));
    const VU16 blue_green =
        hn::Or(blue.Decode(even, odd, chroma), hn::ShiftLeft<8>(green.Decode(even, odd, chroma)));
    const VU16 red_alpha = hn::Or(red.Decode(even, odd, chroma), hn::Set(du16, kOpaque >> 16));
    // Within each block the lower halves join into the four even pixels and the upper halves into
    // the four odd ones, as Decode laid them out. The interleaved store then alternates them back
    // into picture order.
    hn::StoreInterleaved2(hn::BitCast(du32, hn::InterleaveLower(du16, blue_green, red_alpha)),
                          hn::BitCast(du32, hn::InterleaveUpper(du16, blue_green, red_alpha)), du32,
                          reinterpret_cast<uint32_t*>(target));
  }
  kScalar.yuv422_to_rgb32(source, target, width, order, matrix);
}

// Applies `map` to the whole vectors of a row of words and returns the bytes that this covered.
template <typename Map>
ptrdiff_t MapWords(const uint8_t* source, uint8_t* target, int words, Map map) {
  // Rounds down to whole vectors. Callers finish the other words % kVectorWords with a scalar
  // twin, starting at the returned offset.
  const ptrdiff_t bytes = ptrdiff_t{words / kVectorWords} * kVectorBytes;
  for (ptrdiff_t i = 0; i < bytes; i += kVectorBytes)
    StorePixels(map(LoadPixels(source + i)), target + i);
  return bytes;
}

// Moves the bits at `kFrom` in each word to `kTo` and clears all others.
template <int kBits, int kFrom, int kTo>
VU32 MoveBits(VU32 words) {
  // The mask sits at the destination because it is applied after the shift, where it removes
  // neighbouring bits that moved along.
  const VU32 mask = hn::Set(du32, ((1U << kBits) - 1) << kTo);
  if constexpr (kFrom > kTo) {
    return hn::And(hn::ShiftRight<kFrom - kTo>(words), mask);
  } else {
    return hn::And(hn::ShiftLeft<kTo - kFrom>(words), mask);
  }
}

// Three 10-bit samples in a word to and from its three lowest bytes.
VU32 NarrowSamples(VU32 w) {
  // Samples start at bits 0, 10 and 20, so their upper eight bits start at 2, 12 and 22. 64
  // becomes 16, and 1023 becomes 255.
  return hn::Or3(MoveBits<8, 2, 0>(w), MoveBits<8, 12, 8>(w), MoveBits<8, 22, 16>(w));
}

// The low two bits of each sample stay zero, so 16 becomes 64 and 128 becomes 512. The word's top
// byte is ignored.
VU32 WidenSamples(VU32 w) {
  return hn::Or3(MoveBits<8, 0, 2>(w), MoveBits<8, 8, 12>(w), MoveBits<8, 16, 22>(w));
}

VU32 Opaque(VU32 pixels) { return hn::Or(pixels, hn::Set(du32, kOpaque)); }

void ReorderYuv422(const uint8_t* source, uint8_t* target, int pairs, PairOrder from,
                   PairOrder to) {
  const VU8 shuffle = ReorderShuffle(from, to);
  // Highway needs HWY_ATTR on a lambda that uses vectors, as the attributes of the enclosing
  // function need not reach it.
  const ptrdiff_t done =
      MapWords(source, target, pairs, [&](VU32 w) HWY_ATTR { return Shuffle(w, shuffle); });
  kScalar.reorder_yuv422(source + done, target + done, pairs % kVectorWords, from, to);
}

void MakeOpaque(const uint8_t* source, uint8_t* target, int width) {
  const ptrdiff_t done = MapWords(source, target, width, [](VU32 w) HWY_ATTR { return Opaque(w); });
  kScalar.make_opaque(source + done, target + done, width % kVectorWords);
}

void R210ToRgb32(const uint8_t* source, uint8_t* target, int width) {
  // r210 stores its words big-endian. Once reversed, blue is the lowest sample and red the
  // highest, which is the byte order of RGB32.
  const VU8 swap = WordShuffle({3, 2, 1, 0});
  const ptrdiff_t done = MapWords(source, target, width, [&](VU32 w) HWY_ATTR {
    return Opaque(NarrowSamples(Shuffle(w, swap)));
  });
  kScalar.r210_to_rgb32(source + done, target + done, width % kVectorWords);
}

void Rgb32ToR210(const uint8_t* source, uint8_t* target, int width) {
  const VU8 swap = WordShuffle({3, 2, 1, 0});
  const ptrdiff_t done = MapWords(source, target, width, [&](VU32 w) HWY_ATTR {
    // Repeats the top two bits of each byte as the lowest two of its sample: 255 becomes 1020 + 3
    // = 1023, and 0 stays 0.
    const VU32 low_bits =
        hn::Or3(MoveBits<2, 6, 0>(w), MoveBits<2, 14, 10>(w), MoveBits<2, 22, 20>(w));
    return Shuffle(hn::Or(WidenSamples(w), low_bits), swap);
  });
  kScalar.rgb32_to_r210(source + done, target + done, width % kVectorWords);
}

// RGB24 and v210 both trade three bytes for a word. A vector of words matches three quarters of a
// vector of bytes, but a whole one is loaded or stored, so the loops stop while that still fits.
constexpr int kTripleBytes = 3 * kVectorWords;

template <typename Index>
auto WordPermutation(Index index_of) {
  // The remainder keeps every index within the vector. It matters for WordsToTriples, whose last
  // quarter of indices points past the end and selects filler.
  alignas(kVectorBytes) int32_t indices[kVectorWords];
  for (int i = 0; i < kVectorWords; ++i) indices[i] = index_of(i) % kVectorWords;
  return hn::SetTableIndices(du32, indices);
}

// Both return the words that they covered.
template <typename Map>
int TriplesToWords(const uint8_t* source, uint8_t* target, int triples, Map map) {
  // The fourth byte of each word repeats the third as filler, so `map` must overwrite or ignore
  // it, as Opaque and WidenSamples do.
  alignas(16) static constexpr uint8_t kSpread[] = {0, 1, 2, 2, 3, 4,  5,  5,
                                                    6, 7, 8, 8, 9, 10, 11, 11};
  // Gives every 16-byte block the 12 bytes that it will spread. With eight words the indices are 0
  // 1 2 3 3 4 5 6, so the second block starts at byte 12.
  const auto into_blocks = WordPermutation([](int i) { return i / 4 * 3 + i % 4; });
  int done = 0;
  // Leaves at least one vector of source bytes for the load. With 16-byte vectors it needs six
  // triples, 18 bytes, since five would be only 15, although a step uses up just four.
  for (; triples - done > kVectorBytes / 3;
       done += kVectorWords, source += kTripleBytes, target += kVectorBytes) {
    const VU32 blocks = hn::TableLookupLanes(LoadPixels(source), into_blocks);
    StorePixels(map(Shuffle(blocks, hn::LoadDup128(du8, kSpread))), target);
  }
  return done;
}

template <typename Map>
int WordsToTriples(const uint8_t* source, uint8_t* target, int triples, Map map) {
  alignas(16) static constexpr uint8_t kGather[] = {0,  1,  2,  4,  5, 6, 8, 9,
                                                    10, 12, 13, 14, 0, 0, 0, 0};
  const auto out_of_blocks = WordPermutation([](int i) { return i / 3 * 4 + i % 3; });
  int done = 0;
  for (; triples - done > kVectorBytes / 3;
       done += kVectorWords, source += kVectorBytes, target += kTripleBytes) {
    const VU32 blocks = Shuffle(map(LoadPixels(source)), hn::LoadDup128(du8, kGather));
    // Stores a whole vector of which three quarters count. The filler behind them falls on bytes
    // that the next step or the scalar tail writes, so the row must be filled from front to back.
    StorePixels(hn::TableLookupLanes(blocks, out_of_blocks), target);
  }
  return done;
}

void Rgb24ToRgb32(const uint8_t* source, uint8_t* target, int width) {
  const ptrdiff_t done =
      TriplesToWords(source, target, width, [](VU32 w) HWY_ATTR { return Opaque(w); });
  kScalar.rgb24_to_rgb32(source + 3 * done, target + 4 * done, width - static_cast<int>(done));
}

void Rgb32ToRgb24(const uint8_t* source, uint8_t* target, int width) {
  const ptrdiff_t done = WordsToTriples(source, target, width, [](VU32 w) HWY_ATTR { return w; });
  kScalar.rgb32_to_rgb24(source + 4 * done, target + 3 * done, width - static_cast<int>(done));
}

void V210ToUyvy(const uint8_t* source, uint8_t* target, int pairs) {
  // Three pairs are twelve samples in four words, in the same sequence in both formats. Only whole
  // groups are offered, and `done` is a multiple of four, so the tail starts on a group. With
  // 16-byte vectors, 7 pairs offer 8 words, of which 4 are done here, leaving 4 pairs.
  const ptrdiff_t done = WordsToTriples(source, target, pairs / 3 * 4,
                                        [](VU32 w) HWY_ATTR { return NarrowSamples(w); });
  kScalar.v210_to_uyvy(source + 4 * done, target + 3 * done,
                       pairs - static_cast<int>(done / 4 * 3));
}

void UyvyToV210(const uint8_t* source, uint8_t* target, int pairs) {
  // An incomplete last group is never counted here, so filling it up is left to the scalar kernel.
  const ptrdiff_t done = TriplesToWords(source, target, pairs / 3 * 4,
                                        [](VU32 w) HWY_ATTR { return WidenSamples(w); });
  kScalar.uyvy_to_v210(source + 3 * done, target + 4 * done,
                       pairs - static_cast<int>(done / 4 * 3));
}

void InterleaveBytes(const uint8_t* even, const uint8_t* odd, uint8_t* target, int count) {
  for (; count >= kVectorBytes; count -= kVectorBytes, even += kVectorBytes, odd += kVectorBytes,
                                target += 2 * kVectorBytes) {
    hn::StoreInterleaved2(hn::LoadU(du8, even), hn::LoadU(du8, odd), du8, target);
  }
  kScalar.interleave(even, odd, target, count);
}

void DeinterleaveBytes(const uint8_t* source, uint8_t* even, uint8_t* odd, int count) {
  for (; count >= kVectorBytes; count -= kVectorBytes, source += 2 * kVectorBytes,
                                even += kVectorBytes, odd += kVectorBytes) {
    const VU8 low = hn::LoadU(du8, source);
    const VU8 high = hn::LoadU(du8, source + kVectorBytes);
    hn::StoreU(hn::ConcatEven(du8, high, low), du8, even);
    hn::StoreU(hn::ConcatOdd(du8, high, low), du8, odd);
  }
  kScalar.deinterleave(source, even, odd, count);
}

void AverageBytes(const uint8_t* a, const uint8_t* b, uint8_t* target, int count) {
  for (; count >= kVectorBytes;
       count -= kVectorBytes, a += kVectorBytes, b += kVectorBytes, target += kVectorBytes) {
    hn::StoreU(hn::AverageRound(hn::LoadU(du8, a), hn::LoadU(du8, b)), du8, target);
  }
  kScalar.average(a, b, target, count);
}

void QuarterTowards(const uint8_t* a, const uint8_t* b, uint8_t* target, int count) {
  for (; count >= kVectorBytes;
       count -= kVectorBytes, a += kVectorBytes, b += kVectorBytes, target += kVectorBytes) {
    // Two means, of which only the second may round up. Complementing makes the first round down.
    const VU8 start = hn::LoadU(du8, a);
    // Rounding both means up would go wrong: for 0 and 1 it gives 1 and then 1, although a quarter
    // rounds to 0. Here the complements 255 and 254 average to 255, which turns back into 0, and
    // the second mean stays 0.
    const VU8 halfway = hn::Not(hn::AverageRound(hn::Not(start), hn::Not(hn::LoadU(du8, b))));
    hn::StoreU(hn::AverageRound(start, halfway), du8, target);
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
// Lies outside the per-target namespaces, so HWY_ONCE has to keep the repeated passes from
// defining it again.
const verdiq::ColorKernels& verdiq::ColorKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarColorKernels, kKernels);
}
#endif
