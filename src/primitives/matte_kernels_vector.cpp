/*
 * Makes and combines mattes a vector at a time, compiled once for each Highway target, with one
 * kernel table per target from which MatteKernelsFor picks by CPU level. Input narrower than a
 * vector goes to the scalar table. Work that may be repeated on a pixel without harm runs through
 * CoverWithVectors; adding and inverting may not, so they step through whole vectors and pass the
 * remainder to the scalar twin.
 */
#include "primitives/kernel_table.h"
#include "primitives/matte_kernels.h"
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each target, so it has to follow the file when
// that is moved or renamed.
#define HWY_TARGET_INCLUDE "primitives/matte_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

// Keeps the lower 16 bits of each 32-bit lane, those of `first` in the lower half of the result.
// The upper bits are dropped without saturation, which is harmless for alphas of 0 to 255.
HWY_INLINE VU16 LowHalves(VU32 first, VU32 second) {
  return hn::ConcatEven(du16, hn::BitCast(du16, second), hn::BitCast(du16, first));
}

HWY_INLINE VU8 LowBytes(VU16 first, VU16 second) {
  return hn::ConcatEven(du8, hn::BitCast(du8, second), hn::BitCast(du8, first));
}

// A key's constants in every lane.
class KeyLanes {
 public:
  // Bytes 0 and 2 of a pixel are handled as one pair, bytes 1 and 3 as another. Byte 3 has weight
  // 0, so its value has no effect on the key.
  explicit KeyLanes(const KeyEllipsoid& key)
      : even_centre_(Pairs(key.centre[0], key.centre[2])),
        odd_centre_(Pairs(key.centre[1], 0)),
        even_weights_(Pairs(key.weights[0], key.weights[2])),
        odd_weights_(Pairs(key.weights[1], 0)),
        surface_(Ints(key.surface)),
        last_transparent_(Ints(key.last_transparent)),
        last_translucent_(Ints(key.last_translucent)),
        ramp_(Floats(key.ramp)) {}

  // The alphas of a byte vector's worth of pixels. Most lie in the screen or in the subject, wholly
  // off the ramp, and need neither root nor division.
  HWY_INLINE VU8 Alphas(const uint8_t* pixels) const {
    const VI32 a = Excess(LoadPixels(pixels));
    const VI32 b = Excess(LoadPixels(pixels + kVectorBytes));
    const VI32 c = Excess(LoadPixels(pixels + 2 * kVectorBytes));
    const VI32 d = Excess(LoadPixels(pixels + 3 * kVectorBytes));
    // The largest excess decides whether all lanes are transparent, the smallest whether all are
    // opaque. Both limits are inclusive: an excess equal to last_transparent_ still gives 0, and
    // one equal to last_translucent_ is still on the ramp.
    if (hn::AllFalse(di32, hn::Max(hn::Max(a, b), hn::Max(c, d)) > last_transparent_)) {
      return Bytes(0);
    }
    if (hn::AllTrue(di32, hn::Min(hn::Min(a, b), hn::Min(c, d)) > last_translucent_)) {
      return Bytes(255);
    }
    return LowBytes(LowHalves(Alpha(a), Alpha(b)), LowHalves(Alpha(c), Alpha(d)));
  }

 private:
  // A square needs all 16 bits of its lane; halved, it fits the signed multiply-add.
  static HWY_INLINE VI16 HalfSquare(VI16 offset) {
    // An offset of 200 squares to 40000, which a signed lane holds as -25536; shifted as unsigned
    // it gives 20000. An odd square loses its last bit: 15 gives 225, then 112.
    return hn::BitCast(di16, hn::ShiftRight<1>(hn::BitCast(du16, offset * offset)));
  }

  HWY_INLINE VI32 Excess(VU32 pixels) const {
    return DotPairs(HalfSquare(EvenBytes(pixels) - even_centre_), even_weights_) +
           DotPairs(HalfSquare(OddBytes(pixels) - odd_centre_), odd_weights_) - surface_;
  }

  HWY_INLINE VU32 Alpha(VI32 excess) const {
    // Transparent lanes are zeroed before the root, so they come out as alpha 0; a negative excess
    // would otherwise turn into NaN.
    const VI32 outside = hn::IfThenElseZero(excess > last_transparent_, excess);
    const VF32 steps = hn::Sqrt(hn::ConvertTo(df32, outside)) / ramp_;
    // Lanes past the ramp take 255 whatever their root. On it, an excess of 10000 with ramp_ 2
    // gives 100 / 2 = 50.
    const auto opaque = hn::RebindMask(df32, excess > last_translucent_);
    return NearestByte(hn::IfThenElse(opaque, Floats(255), steps));
  }

  VI16 even_centre_, odd_centre_, even_weights_, odd_weights_;
  VI32 surface_, last_transparent_, last_translucent_;
  VF32 ramp_;
};

void KeyRow(const uint8_t* pixels, const KeyEllipsoid& key, uint8_t floor, uint8_t* matte,
            int width) {
  if (width < kVectorBytes) return kScalarMatteKernels.key(pixels, key, floor, matte, width);
  const KeyLanes lanes(key);
  // HWY_ATTR compiles the lambda for the current target, which it does not inherit from the
  // function around it. The early return inside skips one vector, not the rest of the row.
  CoverWithVectors(width, kVectorBytes, [&](int x) HWY_ATTR {
    const VU8 before = hn::LoadU(du8, matte + x);
    // What an earlier key has cleared, no later one can lower.
    if (hn::AllTrue(du8, before == Bytes(0))) return;
    // Saturating at 255 matches the scalar sum in int: for 240 + 30, a minimum with 255 or with
    // 270 leaves the same byte of `before`.
    const VU8 alphas = hn::SaturatedAdd(lanes.Alphas(pixels + ptrdiff_t{4} * x), Bytes(floor));
    hn::StoreU(hn::Min(before, alphas), du8, matte + x);
  });
}

void AddInvertedRow(const uint8_t* addend, uint8_t* matte, int width) {
  int x = 0;
  for (; x + kVectorBytes <= width; x += kVectorBytes) {
    // Flipping all bits of a byte gives 255 minus it, so 100 becomes 155. Each pixel must be
    // visited once, as a second visit would add again.
    const VU8 inverted = hn::Not(hn::LoadU(du8, addend + x));
    hn::StoreU(hn::SaturatedAdd(hn::LoadU(du8, matte + x), inverted), du8, matte + x);
  }
  kScalarMatteKernels.add_inverted(addend + x, matte + x, width - x);
}

void ClampRow(uint8_t low, uint8_t high, uint8_t* matte, int width) {
  if (width < kVectorBytes) return kScalarMatteKernels.clamp(low, high, matte, width);
  CoverWithVectors(width, kVectorBytes, [&](int x) HWY_ATTR {
    const VU8 alphas = hn::LoadU(du8, matte + x);
    const VU8 cleared = hn::IfThenZeroElse(alphas < Bytes(low), alphas);
    hn::StoreU(hn::IfThenElse(cleared > Bytes(high), Bytes(255), cleared), du8, matte + x);
  });
}

void InvertRow(uint8_t* matte, int width) {
  int x = 0;
  for (; x + kVectorBytes <= width; x += kVectorBytes) {
    // A second pass over a pixel would restore its old value, so the vectors must not overlap.
    hn::StoreU(hn::Not(hn::LoadU(du8, matte + x)), du8, matte + x);
  }
  kScalarMatteKernels.invert(matte + x, width - x);
}

void HalveRow(const uint8_t* matte, uint8_t* halved, int pairs) {
  if (pairs < kVectorBytes) return kScalarMatteKernels.halve(matte, halved, pairs);
  CoverWithVectors(pairs, kVectorBytes, [&](int i) HWY_ATTR {
    // Two vectors of source make one of output: the even bytes are the first of each pair, the odd
    // ones the second. AverageRound adds 1 before halving, as the scalar code does.
    const VU8 first = hn::LoadU(du8, matte + ptrdiff_t{2} * i);
    const VU8 second = hn::LoadU(du8, matte + ptrdiff_t{2} * i + kVectorBytes);
    hn::StoreU(
        hn::AverageRound(hn::ConcatEven(du8, second, first), hn::ConcatOdd(du8, second, first)),
        du8, halved + i);
  });
}

bool IsFlat(ConstPlane matte) {
  if (matte.width < kVectorBytes) return kScalarMatteKernels.is_flat(matte);
  const VU8 first = Bytes(*matte.data);
  // Gathers every bit in which a pixel differs from the first. A bit once set stays set, so one
  // test after the last row is enough.
  VU8 differences = Bytes(0);
  for (int y = 0; y < matte.height; ++y) {
    CoverWithVectors(matte.width, kVectorBytes, [&](int x) HWY_ATTR {
      differences |= hn::LoadU(du8, matte.Row(y) + x) ^ first;
    });
  }
  return hn::AllTrue(du8, differences == Bytes(0));
}

constexpr MatteKernels kKernels = {KeyRow, AddInvertedRow, ClampRow, InvertRow, HalveRow, IsFlat};

}  // namespace
}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::MatteKernels& verdiq::MatteKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarMatteKernels, kKernels);
}
#endif
