/*
 * Runs the alpha kernels a whole vector at a time, compiled once for each Highway target, and
 * picks a table by CPU level. Each row kernel leaves the pixels after its last whole vector to its
 * scalar twin, so the two must round alike or a row's end would differ from the rest.
 */
#include "primitives/alpha_kernels.h"
#include "primitives/kernel_table.h"
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so it must name this very
// file.
#define HWY_TARGET_INCLUDE "primitives/alpha_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

// For a product of two bytes, (product + 128) * 257 >> 16 is product / 255 rounded to nearest.
HWY_INLINE VU16 Scale(VI16 bytes, VU16 alphas) {
  // The sum is at most 255 * 255 + 128 = 65153, which still fits 16 bits. For 200 * 128 it is
  // 25728, and 25728 * 257 >> 16 gives 100.
  return hn::MulHigh(hn::BitCast(du16, bytes) * alphas + hn::Set(du16, 128), hn::Set(du16, 257));
}

// The fourth byte is scaled like the others, from 255, and so becomes the alpha.
HWY_INLINE VU32 ApplyAlphas(VU32 alphas, VU32 pixels) {
  const VU16 twice = hn::BitCast(du16, alphas | hn::ShiftLeft<16>(alphas));
  const VU16 even = Scale(EvenBytes(pixels), twice);
  const VU16 odd = Scale(OddBytes(pixels) | Pairs(0, 255), twice);
  return hn::BitCast(du32, even | hn::ShiftLeft<8>(odd));
}

void MergeRow(const uint8_t* matte, uint8_t* pixels, int width) {
  int x = 0;
  for (; x + kVectorPixels <= width; x += kVectorPixels, pixels += kVectorBytes) {
    // The old fourth byte is cleared first, or its bits would mix with the matte's in the OR.
    const VU32 colours = LoadPixels(pixels) & hn::Set(du32, 0x00FFFFFF);
    StorePixels(colours | hn::ShiftLeft<24>(LoadWidened(matte + x)), pixels);
  }
  kScalarAlphaKernels.merge(matte + x, pixels, width - x);
}

void PremultiplyRow(uint8_t* pixels, int width) {
  int x = 0;
  for (; x + kVectorPixels <= width; x += kVectorPixels, pixels += kVectorBytes) {
    const VU32 straight = LoadPixels(pixels);
    StorePixels(ApplyAlphas(hn::ShiftRight<24>(straight), straight), pixels);
  }
  kScalarAlphaKernels.premultiply(pixels, width - x);
}

void MergePremultiplyRow(const uint8_t* matte, uint8_t* pixels, int width) {
  int x = 0;
  const auto apply = [&](bool clear) HWY_ATTR {
    StorePixels(clear ? hn::Zero(du32) : ApplyAlphas(LoadWidened(matte + x), LoadPixels(pixels)),
                pixels);
    x += kVectorPixels;
    pixels += kVectorBytes;
  };
  // One vector of the matte covers four of pixels, and most of a keyed picture is clear.
  while (x + kVectorBytes <= width) {
    // A matte of zero makes all four bytes zero, so such pixels are stored without being loaded or
    // multiplied.
    const bool clear = hn::AllTrue(du8, hn::LoadU(du8, matte + x) == Bytes(0));
    for (int i = 0; i < 4; ++i) apply(clear);
  }
  while (x + kVectorPixels <= width) apply(false);
  kScalarAlphaKernels.merge_premultiply(matte + x, pixels, width - x);
}

constexpr AlphaKernels kKernels = {MergeRow, PremultiplyRow, MergePremultiplyRow};

}  // namespace
}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::AlphaKernels& verdiq::AlphaKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarAlphaKernels, kKernels);
}
#endif
