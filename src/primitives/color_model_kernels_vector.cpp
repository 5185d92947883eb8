#include "primitives/color_model_constants.h"
#include "primitives/color_model_kernels.h"
#include "primitives/kernel_table.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/color_model_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

// Floats carry a channel as byte / 255 * kOne. A power of two changes no rounding, and this one
// lets UnitChannel do without a division.
constexpr float kOne = 1 << 24;

// byte / 255 is the byte's bits repeated for ever. A shuffle repeats them three times, and adding
// that number moved down by 24 bits gives enough of the rest to round as the division does.
template <int kIndex>
HWY_INLINE VF32 UnitChannel(VU32 pixels) {
  constexpr uint32_t kThrice = 0x80000000u + kIndex * 0x010101u;
  alignas(16) static constexpr uint32_t kShuffle[] = {kThrice, kThrice + 0x040404,
                                                      kThrice + 0x080808, kThrice + 0x0C0C0C};
  const VU32 repeated = hn::TableLookupBytesOr0(pixels, hn::LoadDup128(du32, kShuffle));
  const VF32 leading = hn::ConvertTo(df32, hn::BitCast(di32, repeated));
  return hn::MulAdd(leading, Floats(1.0f / kOne), leading);
}

HWY_INLINE VF32 HueDegrees(VF32 r, VF32 g, VF32 b, VF32 max, VF32 spread) {
  const auto red_leads = r == max;
  const auto green_leads = g == max;
  const VF32 lean = hn::IfThenElse(red_leads, g - b, hn::IfThenElse(green_leads, b - r, r - g));
  // Only a red that leans to blue has a negative hue. Starting it from 360 takes the test off the
  // long chain of the divisions.
  const VF32 red_sector = hn::IfThenElseZero(g < b, Floats(360));
  const VF32 sector =
      hn::IfThenElse(red_leads, red_sector, hn::IfThenElse(green_leads, Floats(120), Floats(240)));
  return sector + lean * Floats(60) / spread;
}

HWY_INLINE VF32 HlsByte(VF32 scaled) { return hn::Trunc(scaled + Floats(hls::kRounding)); }

// Three whole numbers of 0 to 255 as bytes 0 to 2. A float holds all 24 bits, so one conversion
// serves the three.
HWY_INLINE VU32 PackChannels(VF32 first, VF32 second, VF32 third) {
  const VF32 packed = hn::MulAdd(third, Floats(1 << 16), hn::MulAdd(second, Floats(1 << 8), first));
  return hn::BitCast(du32, hn::ConvertTo(di32, packed));
}

HWY_INLINE VU32 RgbToHls(VU32 pixels) {
  const VF32 r = UnitChannel<2>(pixels);
  const VF32 g = UnitChannel<1>(pixels);
  const VF32 b = UnitChannel<0>(pixels);
  const VF32 max = hn::Max(hn::Max(r, g), b);
  const VF32 min = hn::Min(hn::Min(r, g), b);
  const VF32 sum = max + min;
  const VF32 spread = max - min;
  const VF32 room = hn::Min(sum, Floats(2 * kOne) - max - min);

  // A grey has 0 above both fraction bars. Lifting the divisors keeps 0 / 0 away without a branch.
  const VF32 hue = HueDegrees(r, g, b, max, hn::Max(spread, Floats(1)));
  const VF32 saturation = spread / hn::Max(room, Floats(1));
  return PackChannels(HlsByte(hue * Floats(255) / Floats(360)),
                      HlsByte(sum * Floats(255 / (2 * kOne))), HlsByte(saturation * Floats(255)));
}

// value / unit rounded to nearest, in the low byte of each lane. The value is a whole number plus
// `offset`, which the caller picks so that no quotient comes near a tie.
HWY_INLINE VU32 NearestQuotient(VI32 value, int unit, double offset = 0) {
  const VF32 quotient =
      hn::MulAdd(hn::ConvertTo(df32, value), Floats(1.0 / unit), Floats(offset / unit));
  return NearestByte(hn::Clamp(quotient, Floats(0), Floats(255)));
}

HWY_INLINE VU32 PackChannels(VU32 first, VU32 second, VU32 third) {
  const VU32 low_byte = hn::Set(du32, 0xFF);
  return hn::Or3(first & low_byte, hn::ShiftLeft<8>(second), hn::ShiftLeft<16>(third));
}

constexpr double kHalvesUp = 0.5;

HWY_INLINE VU32 HlsToRgb(VU32 pixels) {
  using namespace hls;
  const VI32 hue = Channel<0>(pixels) * Ints(kHueStep);
  const VI32 lightness = Channel<1>(pixels);
  const VI32 half_chroma = Channel<2>(pixels) * hn::Min(lightness, Ints(255) - lightness);
  const auto channel = [&](int phase) HWY_ATTR {
    const VI32 turned = hue + Ints(phase);
    const VI32 position = hn::IfThenElse(turned < Ints(kTurn), turned, turned - Ints(kTurn));
    const VI32 trapezoid =
        hn::Clamp(hn::Min(position - Ints(3 * kTwelfth), Ints(9 * kTwelfth) - position),
                  Ints(-kTwelfth), Ints(kTwelfth));
    return NearestQuotient(lightness * Ints(kUnit) - half_chroma * trapezoid, kUnit);
  };
  return PackChannels(channel(kBluePhase), channel(kGreenPhase), channel(kRedPhase));
}

// The sum of bytes 0 to 2 of each pixel, each times its weight.
HWY_INLINE VI32 WeightedSum(VU32 pixels, int first, int second, int third) {
  return DotPairs(EvenBytes(pixels), Pairs(first, third)) +
         DotPairs(OddBytes(pixels), Pairs(second, 0));
}

// U or V from a colour difference in thousandths. The product needs 28 bits, so the factor 64 of
// its unit is divided out before it meets a float.
HWY_INLINE VU32 Chroma(VI32 difference, int coefficient) {
  using namespace yuv;
  constexpr int kCoarseUnit = kFineUnit >> 6;
  constexpr int kBias = kNeutral * kFineUnit + kFineUnit / 2 - (kCoarseUnit / 2 << 6);
  return NearestQuotient(hn::ShiftRight<6>(difference * Ints(coefficient) + Ints(kBias)),
                         kCoarseUnit);
}

HWY_INLINE VU32 RgbToYuv(VU32 pixels) {
  using namespace yuv;
  const VI32 luma = WeightedSum(pixels, kLumaFromR, kLumaFromG, kLumaFromB);
  const VI32 blue = DotPairs(EvenBytes(pixels), Pairs(0, kUnit));
  const VI32 red = DotPairs(EvenBytes(pixels), Pairs(kUnit, 0));
  return PackChannels(NearestQuotient(luma, kUnit, kHalvesUp), Chroma(blue - luma, kUFromB),
                      Chroma(red - luma, kVFromR));
}

HWY_INLINE VU32 YuvToRgb(VU32 pixels) {
  using namespace yuv;
  const auto channel = [&](int from_u, int from_v) HWY_ATTR {
    const VI32 sum =
        WeightedSum(pixels, kUnit, from_u, from_v) - Ints(kNeutral * (from_u + from_v));
    return NearestQuotient(sum, kUnit, kHalvesUp);
  };
  return PackChannels(channel(0, kRFromV), channel(kGFromU, kGFromV), channel(kBFromU, 0));
}

template <VU32 (*kConvert)(VU32), ColorModelRow ColorModelKernels::*kTwin>
void ConvertRow(const uint8_t* source, uint8_t* target, int width) {
  const VU32 fourth_bytes = hn::Set(du32, 0xFF000000);
  for (; width >= kVectorPixels; width -= kVectorPixels) {
    const VU32 converted = kConvert(LoadPixels(source));
    StorePixels(hn::IfVecThenElse(fourth_bytes, LoadPixels(target), converted), target);
    source += kVectorBytes;
    target += kVectorBytes;
  }
  (kScalarColorModelKernels.*kTwin)(source, target, width);
}

constexpr ColorModelKernels kKernels = {
    ConvertRow<RgbToHls, &ColorModelKernels::rgb_to_hls>,
    ConvertRow<HlsToRgb, &ColorModelKernels::hls_to_rgb>,
    ConvertRow<RgbToYuv, &ColorModelKernels::rgb_to_yuv>,
    ConvertRow<YuvToRgb, &ColorModelKernels::yuv_to_rgb>,
};

}  // namespace
}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::ColorModelKernels& verdiq::ColorModelKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarColorModelKernels, kKernels);
}
#endif
