// Short names for the vector types, and the few steps that many vector kernels share. Like the
// kernels' own files, this is compiled once for each CPU level, so its guard flips with the level.
#if defined(VERDIQ_PRIMITIVES_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VERDIQ_PRIMITIVES_LANES_INL_H_
#undef VERDIQ_PRIMITIVES_LANES_INL_H_
#else
#define VERDIQ_PRIMITIVES_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>

#include "primitives/kernel_table.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

inline constexpr hn::ScalableTag<uint8_t> du8;
inline constexpr hn::ScalableTag<uint16_t> du16;
inline constexpr hn::ScalableTag<int16_t> di16;
inline constexpr hn::ScalableTag<uint32_t> du32;
inline constexpr hn::ScalableTag<int32_t> di32;
inline constexpr hn::ScalableTag<float> df32;

using VU8 = hn::Vec<decltype(du8)>;
using VU16 = hn::Vec<decltype(du16)>;
using VI16 = hn::Vec<decltype(di16)>;
using VU32 = hn::Vec<decltype(du32)>;
using VI32 = hn::Vec<decltype(di32)>;
using VF32 = hn::Vec<decltype(df32)>;

inline constexpr int kVectorBytes = hn::MaxLanes(du8);
inline constexpr int kVectorPixels = kVectorBytes / 4;

// One value in every lane.
HWY_INLINE VU8 Bytes(uint8_t value) { return hn::Set(du8, value); }
HWY_INLINE VI32 Ints(int32_t value) { return hn::Set(di32, value); }
HWY_INLINE VF32 Floats(double value) { return hn::Set(df32, static_cast<float>(value)); }

// Two 16-bit values in every 32-bit lane.
HWY_INLINE VI16 Pairs(int low, int high) {
  return hn::BitCast(di16, hn::Set(du32, (low & 0xFFFF) | static_cast<uint32_t>(high) << 16));
}

// Four-byte pixels, at any address.
HWY_INLINE VU32 LoadPixels(const uint8_t* from) { return hn::BitCast(du32, hn::LoadU(du8, from)); }
HWY_INLINE void StorePixels(VU32 pixels, uint8_t* to) {
  hn::StoreU(hn::BitCast(du8, pixels), du8, to);
}

// One byte for each pixel of a vector.
HWY_INLINE VU32 LoadWidened(const uint8_t* from) {
  return hn::PromoteTo(du32, hn::LoadU(hn::Rebind<uint8_t, decltype(du32)>(), from));
}

// Byte `kIndex` of each pixel.
template <int kIndex>
HWY_INLINE VI32 Channel(VU32 pixels) {
  return hn::BitCast(di32, hn::ShiftRight<8 * kIndex>(pixels)) & Ints(0xFF);
}

// Bytes 0 and 2, and bytes 1 and 3, of each pixel as a pair of 16-bit lanes. No shuffle is needed.
HWY_INLINE VI16 EvenBytes(VU32 pixels) { return hn::BitCast(di16, pixels) & Pairs(0xFF, 0xFF); }
HWY_INLINE VI16 OddBytes(VU32 pixels) {
  return hn::BitCast(di16, hn::ShiftRight<8>(hn::BitCast(du16, pixels)));
}

// a.low * b.low + a.high * b.high for each pair, in one instruction.
HWY_INLINE VI32 DotPairs(VI16 a, VI16 b) {
  VI32 odd = hn::Zero(di32);
  const VI32 even = hn::ReorderWidenMulAccumulate(di32, a, b, hn::Zero(di32), odd);
  return hn::RearrangeToOddPlusEven(even, odd);
}

// Rounds 0 to 255 to nearest, ties to even, into the low byte of each lane; the top byte is junk.
// From 2^23 on, a float's last bit counts ones, so the addition does the rounding.
HWY_INLINE VU32 NearestByte(VF32 value) { return hn::BitCast(du32, value + Floats(1 << 23)); }

inline constexpr int kBlockBytes = 16;

template <class D>
inline constexpr int kBlocksIn = hn::MaxLanes(D()) * sizeof(hn::TFromD<D>) / kBlockBytes;

// Block i of the result is loaded from `address(first + i)`. Plain loads and inserts are several
// times as fast as a gather.
template <class D, class Address>
HWY_INLINE hn::Vec<D> LoadBlocks(D d, const Address& address, int first = 0) {
  if constexpr (kBlocksIn<D> == 1) {
    return hn::LoadU(d, address(first));
  } else {
    const hn::Half<D> half;
    return hn::Combine(d, LoadBlocks(half, address, first + kBlocksIn<D> / 2),
                       LoadBlocks(half, address, first));
  }
}

// Calls step(x) for runs of `lanes` that cover `count`, which is no less than `lanes`. The last run
// may overlap the one before it, so a step must not mind being repeated.
template <class Step>
HWY_INLINE void CoverWithVectors(int count, int lanes, Step step) {
  const int last = count - lanes;
  for (int x = 0; x < count; x += lanes) step(std::min(x, last));
}

}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#endif
