/*
 * Corrects a row of YUY2 pairs in place, one whole vector at a time, and is compiled once for each
 * vector target. Each row function hands CorrectPairs a lambda that splits the pairs into luma and
 * chroma, corrects both in fixed point under the pair's weight, and packs the bytes again. The
 * pairs that do not fill a vector go to the scalar kernel of the same mode, so the two must round
 * alike or the end of a row would look different from the rest.
 */
#include "primitives/kernel_table.h"
#include "primitives/spill_kernels.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/spill_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

// The product, saturated to 16 bits, without its seven fraction bits. It fits when its high half
// only repeats the sign of its low half.
HWY_INLINE VI16 Fixed7(VI16 a, VI16 b) {
  // 127 * 300 = 38100 leaves 16 bits: the high half is 0 while the low half reads as negative, so
  // the limit 32767 is taken and the answer is 255. 127 * 200 = 25400 fits and gives 198.
  const VI16 low = a * b;
  const VI16 high = hn::MulHigh(a, b);
  const VI16 limit = hn::ShiftRight<15>(high) ^ hn::Set(di16, INT16_MAX);
  return hn::ShiftRight<7>(hn::IfThenElse(high == hn::ShiftRight<15>(low), low, limit));
}

HWY_INLINE VI16 Shorts(int value) { return Pairs(value, value); }

HWY_INLINE VI16 ScaledSamples(VI16 samples, VI16 key, int offset, VI16 weights, int pull,
                              int gain) {
  // With weight 128, pull 64, key 168 and offset 128 the shift is 64 * 40 / 128 = 20. A sample of
  // 168 keeps 40 - 20 = 20, which factor 127 makes 19, so 147 comes out. Fixed7 answers -256 to
  // 255, so no sum here leaves 16 bits.
  const VI16 shift = Fixed7(Fixed7(weights, Shorts(pull)), key - Shorts(offset));
  const VI16 factor = hn::Max(Shorts(0), Shorts(kGainBase) + Fixed7(weights, Shorts(gain)));
  const VI16 scaled = Shorts(offset) + Fixed7(samples - Shorts(offset) - shift, factor);
  return hn::Clamp(scaled, Shorts(0), Shorts(255));
}

// Replaces each whole vector of pairs by correct(weights, pairs), and answers how many pairs it
// did.
template <class Correct>
HWY_INLINE int CorrectPairs(const uint8_t* weights, uint8_t* yuy2, int pairs, Correct correct) {
  int i = 0;
  for (; i + kVectorPixels <= pairs; i += kVectorPixels, yuy2 += kVectorBytes) {
    StorePixels(correct(LoadWidened(weights + i), LoadPixels(yuy2)), yuy2);
  }
  return i;
}

void CoefficientRow(const uint8_t* weights, SpillCancel cancel, uint8_t* yuy2, int pairs) {
  const SpillCoefficients by(cancel);
  const int done = CorrectPairs(weights, yuy2, pairs, [&](VU32 weight, VU32 pair) HWY_ATTR {
    // The weight goes into both halves of the lane, because one half holds Y0 or U and the other
    // Y1 or V.
    const VI16 w = hn::BitCast(di16, weight | hn::ShiftLeft<16>(weight));
    const VI16 luma =
        ScaledSamples(EvenBytes(pair), Shorts(cancel.key_y), 0, w, by.luma_pull, by.luma_gain);
    const VI16 chroma = ScaledSamples(OddBytes(pair), Pairs(cancel.key_u, cancel.key_v),
                                      kNeutralChroma, w, by.chroma_pull, by.chroma_gain);
    return hn::BitCast(du32, luma | hn::ShiftLeft<8>(chroma));
  });
  kScalarSpillKernels.coefficients(weights + done, cancel, yuy2 + ptrdiff_t{4} * done,
                                   pairs - done);
}

HWY_INLINE VI32 ToByte(VI32 value) { return hn::Clamp(value, Ints(0), Ints(255)); }

// Beyond these bounds every result saturates anyway, and within them no product leaves 32 bits.
HWY_INLINE VI32 Strength(int32_t value, VI32 weight) {
  // 2^23 * 255 is 2139095040, just below 2^31. Value 64 gives 255 at weight 0, and every value
  // gives 0 at weight 255.
  constexpr int kMaxValue = 1 << 23;
  constexpr int kMaxStrength = 1 << 17;
  const VI32 product = Ints(std::clamp(value, -kMaxValue, kMaxValue)) * (Ints(255) - weight);
  return hn::Clamp(hn::ShiftRight<6>(product), Ints(-kMaxStrength), Ints(kMaxStrength));
}

HWY_INLINE VI32 Fixed8(VI32 a, VI32 b) { return hn::ShiftRight<8>(a * b); }

// Rounding up lets gain 255 keep a byte: 200 * 255 + 255 shifts to 200, where Fixed8 gives 199.
// Negative values move one towards zero.
HWY_INLINE VI32 Fixed8Up(VI32 a, VI32 b) { return hn::ShiftRight<8>(a * b + Ints(255)); }

HWY_INLINE VI32 PulledChroma(VI32 sample, int key, VI32 power) {
  const VI32 pulled = sample - Ints(kNeutralChroma) - Fixed8Up(Ints(key - kNeutralChroma), power);
  return hn::Clamp(pulled, Ints(-128), Ints(127));
}

// Chroma comes without its neutral value, and nothing is saturated yet.
HWY_INLINE VU32 PackPair(VI32 y0, VI32 u, VI32 y1, VI32 v) {
  const VI32 neutral = Ints(kNeutralChroma);
  return hn::BitCast(du32, ToByte(y0) | hn::ShiftLeft<8>(ToByte(u + neutral)) |
                               hn::ShiftLeft<16>(ToByte(y1)) |
                               hn::ShiftLeft<24>(ToByte(v + neutral)));
}

void BlueRow(const uint8_t* weights, SpillCancel cancel, uint8_t* yuy2, int pairs) {
  const int done = CorrectPairs(weights, yuy2, pairs, [&](VU32 weight, VU32 pair) HWY_ATTR {
    const VI32 w = hn::BitCast(di32, weight);
    const VI32 power = Strength(cancel.power, w);
    const VI32 chroma_gain = hn::Max(Ints(0), Strength(cancel.chroma, w) + Ints(255));
    const VI32 luma_gain = hn::Max(Ints(0), Strength(cancel.luma, w) + Ints(255));
    const VI32 u = PulledChroma(Fixed8(Channel<1>(pair), w), cancel.key_u, power);
    const VI32 v = PulledChroma(Fixed8(Channel<3>(pair), w), cancel.key_v, power);
    return PackPair(Fixed8Up(Channel<0>(pair), luma_gain), Fixed8Up(u, chroma_gain),
                    Fixed8Up(Channel<2>(pair), luma_gain), Fixed8Up(v, chroma_gain));
  });
  kScalarSpillKernels.blue(weights + done, cancel, yuy2 + ptrdiff_t{4} * done, pairs - done);
}

HWY_INLINE VI32 Grown(VI32 chroma, VI32 growth) {
  // Growth changes the distance from neutral and keeps the sign: -30 grown by 10 is -40, and by
  // -50 it stops at 0. Neutral chroma stays neutral.
  const VI32 size = hn::IfThenZeroElse(chroma == Ints(0), ToByte(hn::Abs(chroma) + growth));
  return hn::IfThenElse(chroma < Ints(0), hn::Neg(size), size);
}

void GreenRow(const uint8_t* weights, SpillCancel cancel, uint8_t* yuy2, int pairs) {
  const int done = CorrectPairs(weights, yuy2, pairs, [&](VU32 weight, VU32 pair) HWY_ATTR {
    const VI32 w = hn::BitCast(di32, weight);
    const VI32 power = Strength(cancel.power, w);
    const VI32 growth = hn::ShiftRight<1>(Strength(cancel.chroma, w));
    const VI32 lift = Strength(cancel.luma, w);
    // As the weight falls to 0, U goes to 255 and V to neutral, before the key's pull is applied.
    const VI32 u = Ints(255) - Fixed8(Ints(255) - Channel<1>(pair), w);
    const VI32 v = Ints(kNeutralChroma) + Fixed8(Channel<3>(pair) - Ints(kNeutralChroma), w);
    return PackPair(Channel<0>(pair) + lift, Grown(PulledChroma(u, cancel.key_u, power), growth),
                    Channel<2>(pair) + lift, Grown(PulledChroma(v, cancel.key_v, power), growth));
  });
  kScalarSpillKernels.green(weights + done, cancel, yuy2 + ptrdiff_t{4} * done, pairs - done);
}

// The order must follow the fields of SpillKernels: all three share one type, so a swap would
// still compile.
constexpr SpillKernels kKernels = {CoefficientRow, BlueRow, GreenRow};

}  // namespace
}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::SpillKernels& verdiq::SpillKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarSpillKernels, kKernels);
}
#endif
