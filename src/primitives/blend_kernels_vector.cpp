// Bytes are widened by taking the even and the odd ones of a vector apart, which needs no shuffle,
// and puts the luma of a 4:2:2 row into one half and its chroma into the other. What is left of a
// row after its whole vectors goes to the scalar twin.
#include <array>

#include "primitives/blend_kernels.h"
#include "primitives/kernel_table.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/blend_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

HWY_INLINE VU16 Splat(int value) { return hn::Set(du16, static_cast<uint16_t>(value)); }
HWY_INLINE VU16 Even(VU8 bytes) { return hn::And(hn::BitCast(du16, bytes), Splat(0xFF)); }
HWY_INLINE VU16 Odd(VU8 bytes) { return hn::ShiftRight<8>(hn::BitCast(du16, bytes)); }

// Puts the halves together again, each shifted right by 8 on the way.
HWY_INLINE VU8 JoinHighBytes(VU16 even, VU16 odd) {
  return hn::BitCast(du8, hn::Or(hn::ShiftRight<8>(even), hn::And(odd, Splat(0xFF00))));
}

HWY_INLINE VU8 Join(VU16 even, VU16 odd) {
  return hn::BitCast(du8, hn::Or(even, hn::ShiftLeft<8>(odd)));
}

// A small number for each 4-byte pixel, in both of the pixel's words.
HWY_INLINE VU16 InBothWords(VU32 values) {
  return hn::BitCast(du16, hn::Or(values, hn::ShiftLeft<16>(values)));
}

HWY_INLINE VU8 Scaled(VU8 bytes, VU16 even_level, VU16 odd_level) {
  const VU16 half = Splat(kFullLevel / 2);
  return JoinHighBytes(Even(bytes) * even_level + half, Odd(bytes) * odd_level + half);
}

HWY_INLINE VU8 Scaled(VU8 bytes, VU16 level) { return Scaled(bytes, level, level); }

// Exact for every product of two bytes.
HWY_INLINE VU16 DivideBy255(VU16 product) { return hn::MulHigh(product + Splat(128), Splat(257)); }

// Saturating at 16 bits and then shifting is the same as shifting and then saturating at 8.
template <class Rows>
HWY_INLINE int SumWholeVectors(uint8_t* out, const Rows rows, int first, int end, int bias) {
  int i = first;
  for (; end - i >= kVectorBytes; i += kVectorBytes) {
    VU16 even = Splat(bias);
    VU16 odd = even;
    for (const WeightedRow& row : rows) {
      const VU8 bytes = hn::LoadU(du8, row.bytes + i);
      even = hn::SaturatedAdd(even, Even(bytes) * Splat(row.weight));
      odd = hn::SaturatedAdd(odd, Odd(bytes) * Splat(row.weight));
    }
    hn::StoreU(JoinHighBytes(even, odd), du8, out + i);
  }
  return i;
}

// Two and three rows are the common cases: as arrays, their pointers and weights stay in registers.
void SumRows(uint8_t* out, std::span<const WeightedRow> rows, int first, int end, int bias) {
  if (rows.size() == 2) {
    first = SumWholeVectors(out, std::array{rows[0], rows[1]}, first, end, bias);
  } else if (rows.size() == 3) {
    first = SumWholeVectors(out, std::array{rows[0], rows[1], rows[2]}, first, end, bias);
  } else {
    first = SumWholeVectors(out, rows, first, end, bias);
  }
  kScalarBlendKernels.sum_rows(out, rows, first, end, bias);
}

void CrossFade(uint8_t* target, const uint8_t* overlay, int bytes, int level) {
  for (; bytes >= kVectorBytes; bytes -= kVectorBytes) {
    const VU8 kept = Scaled(hn::LoadU(du8, target), Splat(kFullLevel - level));
    const VU8 added = Scaled(hn::LoadU(du8, overlay), Splat(level));
    hn::StoreU(hn::SaturatedAdd(kept, added), du8, target);
    target += kVectorBytes;
    overlay += kVectorBytes;
  }
  kScalarBlendKernels.cross_fade(target, overlay, bytes, level);
}

// Most of a keyed picture is empty, and there the target need not be touched.
HWY_INLINE void OverVector(uint8_t* target, VU32 overlay, int level) {
  if (hn::AllTrue(du32, overlay == hn::Zero(du32))) return;
  VU8 added = hn::BitCast(du8, overlay);
  if (level != kFullLevel) added = Scaled(added, Splat(level));
  const VU16 weight = InBothWords(hn::ShiftRight<24>(hn::Not(hn::BitCast(du32, added))));
  const VU8 below = hn::LoadU(du8, target);
  const VU8 kept = Join(DivideBy255(Even(below) * weight), DivideBy255(Odd(below) * weight));
  hn::StoreU(hn::SaturatedAdd(kept, added), du8, target);
}

// A frame's picture starts in the middle of a cache line, where every store of the widest vector
// would straddle two. So the steps are aligned on the target, and each end of the row gets a vector
// that overlaps them, with the overlay's pixels made empty where it does.
void OverRgb32(uint8_t* target, const uint8_t* overlay, int pixels, int level) {
  if (pixels < kVectorPixels) return kScalarBlendKernels.over_rgb32(target, overlay, pixels, level);
  const size_t head = -reinterpret_cast<uintptr_t>(target) % kVectorBytes / 4;
  OverVector(target, hn::IfThenElseZero(hn::FirstN(du32, head), LoadPixels(overlay)), level);

  const size_t last = static_cast<size_t>(pixels - kVectorPixels);
  size_t x = head;
  for (; x <= last; x += kVectorPixels)
    OverVector(target + 4 * x, LoadPixels(overlay + 4 * x), level);

  const auto done = hn::FirstN(du32, x - last);
  OverVector(target + 4 * last, hn::IfThenZeroElse(done, LoadPixels(overlay + 4 * last)), level);
}

HWY_INLINE VU16 KeptLevel(VU16 alpha, int level) {
  return hn::ShiftLeft<1>(Splat(128) - hn::ShiftRight<8>((alpha + Splat(1)) * Splat(level / 2)));
}

void OverRgb24(uint8_t* target, const uint8_t* overlay, int pixels, int level) {
  constexpr int kStep = kVectorBytes;
  for (; pixels >= kStep; pixels -= kStep, target += 3 * kStep, overlay += 4 * kStep) {
    VU8 below[3], above[3], alpha;
    hn::LoadInterleaved3(du8, target, below[0], below[1], below[2]);
    hn::LoadInterleaved4(du8, overlay, above[0], above[1], above[2], alpha);
    const VU16 even_level = KeptLevel(Even(alpha), level);
    const VU16 odd_level = KeptLevel(Odd(alpha), level);
    for (int i = 0; i < 3; ++i) {
      below[i] =
          hn::SaturatedAdd(Scaled(below[i], even_level, odd_level), Scaled(above[i], Splat(level)));
    }
    hn::StoreInterleaved3(below[0], below[1], below[2], du8, target);
  }
  kScalarBlendKernels.over_rgb24(target, overlay, pixels, level);
}

// t × kept + 255 fits 16 bits, so only the overlay's share can saturate.
HWY_INLINE VU16 WeightedSum(VU16 t, VU16 kept, VU16 s, VU16 added) {
  return hn::SaturatedAdd(t * kept + Splat(255), s * added);
}

void MaskRgb32(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels,
               int level) {
  constexpr int kStep = kVectorPixels;
  const VU16 added = Splat(level);
  for (; pixels >= kStep; pixels -= kStep, target += 4 * kStep, overlay += 4 * kStep) {
    const VU16 kept = Splat(255) - hn::ShiftRight<8>(InBothWords(LoadWidened(mask)) * added);
    const VU8 t = hn::LoadU(du8, target);
    const VU8 s = hn::LoadU(du8, overlay);
    hn::StoreU(JoinHighBytes(WeightedSum(Even(t), kept, Even(s), added),
                             WeightedSum(Odd(t), kept, Odd(s), added)),
               du8, target);
    mask += kStep;
  }
  kScalarBlendKernels.mask_rgb32(target, overlay, mask, pixels, level);
}

// The two 4:2:2 formulas, on one half of a vector. Each gives its result as a byte in a word.
struct MaskMix {
  static HWY_INLINE VU16 Weigh(VU16 mask, int level) {
    return hn::ShiftRight<8>(mask * Splat(level));
  }
  static HWY_INLINE VU16 Mix(VU16 t, VU16 s, VU16 weight, int /*level*/, int /*black*/) {
    return hn::ShiftRight<8>(WeightedSum(t, Splat(255) - weight, s, weight));
  }
  static constexpr auto kTwin = &BlendKernels::mask_422;
};

struct PremultipliedMix {
  static HWY_INLINE VU16 Weigh(VU16 mask, int level) {
    return hn::ShiftRight<7>(mask * Splat(level / 2));
  }
  // The sum saturates only where the result is far above 255 anyway.
  static HWY_INLINE VU16 Mix(VU16 t, VU16 s, VU16 weight, int level, int black) {
    const VU16 kept = (t - Splat(black)) * hn::ShiftRight<1>(Splat(256) - weight) + Splat(127);
    const VU16 added = (s - Splat(black)) * Splat(level / 2);
    const auto sum = hn::SaturatedAdd(hn::BitCast(di16, kept), hn::BitCast(di16, added));
    const auto mixed = hn::ShiftRight<7>(sum) + hn::BitCast(di16, Splat(black));
    return hn::BitCast(du16, hn::Clamp(mixed, hn::Zero(di16), hn::Set(di16, 255)));
  }
  static constexpr auto kTwin = &BlendKernels::premultiplied_422;
};

template <class Formula>
void Mix422(uint8_t* target, const uint8_t* overlay, const uint8_t* mask, int pixels, int level,
            LumaByte luma) {
  constexpr int kStep = kVectorBytes / 2;
  const bool even_is_luma = luma == LumaByte::kFirst;
  for (; pixels >= kStep; pixels -= kStep, target += 2 * kStep, overlay += 2 * kStep) {
    const auto mask_bytes = hn::LoadU(hn::Rebind<uint8_t, decltype(du16)>(), mask);
    const VU16 own = Formula::Weigh(hn::PromoteTo(du16, mask_bytes), level);
    const VU16 mean = hn::ShiftRight<1>(own + hn::Reverse2(du16, own));
    const VU8 t = hn::LoadU(du8, target);
    const VU8 s = hn::LoadU(du8, overlay);
    const VU8 mixed = even_is_luma ? Join(Formula::Mix(Even(t), Even(s), own, level, kBlackLuma),
                                          Formula::Mix(Odd(t), Odd(s), mean, level, kBlackChroma))
                                   : Join(Formula::Mix(Even(t), Even(s), mean, level, kBlackChroma),
                                          Formula::Mix(Odd(t), Odd(s), own, level, kBlackLuma));
    hn::StoreU(mixed, du8, target);
    mask += kStep;
  }
  (kScalarBlendKernels.*Formula::kTwin)(target, overlay, mask, pixels, level, luma);
}

void AlphaToMask(const uint8_t* overlay, uint8_t* mask, int pixels) {
  constexpr int kStep = kVectorPixels;
  constexpr hn::Rebind<uint8_t, decltype(di32)> mask_tag;
  for (; pixels >= kStep; pixels -= kStep, overlay += 4 * kStep, mask += kStep) {
    hn::StoreU(hn::DemoteTo(mask_tag, Channel<3>(LoadPixels(overlay))), mask_tag, mask);
  }
  kScalarBlendKernels.alpha_to_mask(overlay, mask, pixels);
}

}  // namespace

constexpr BlendKernels kBlendKernels = {SumRows,
                                        CrossFade,
                                        OverRgb32,
                                        OverRgb24,
                                        MaskRgb32,
                                        Mix422<MaskMix>,
                                        Mix422<PremultipliedMix>,
                                        AlphaToMask};

}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::BlendKernels& verdiq::BlendKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarBlendKernels, kBlendKernels);
}
#endif
