#include "keying/key_plan.h"

#include <algorithm>
#include <span>

#include "keying/key_adjust.h"
#include "pixels/color.h"
#include "primitives/saturate.h"

namespace verdiq {
namespace {

constexpr int32_t kInvertMatte = 1;  // Bits of nInverseKey.
constexpr int32_t kPlainSpillWeights = 2;
constexpr int32_t kScreenSpillMode = 2;  // The value of bColorCancel for the green and blue modes.
constexpr int32_t kSpillRamp = 10;

bool ShapesMatte(const SINGLE_KEY& key) { return key.nDelta != 0 && key.nAlpha != 255; }

bool IsReverse(const SINGLE_KEY& key) { return key.nReverseKey > 0; }

bool MayCancelSpill(const SINGLE_KEY& key) { return key.nDelta != 0 && !IsReverse(key); }

bool IsSpillKey(const SINGLE_KEY& key) {
  return MayCancelSpill(key) &&
         (key.nCancelPower | key.nCancelChroma | key.nCancelLuma | key.nCancelAlpha) != 0;
}

// An RGB key has red first, and the pixels that it meets have blue first.
KeyEllipsoid RangeOf(eCK_Type type, uint32_t colour, uint32_t radii, int32_t smooth) {
  if (type == eCKT_RGB) return {SwapRB(colour), SwapRB(radii), smooth};
  return {colour, radii, smooth};
}

uint32_t Widened(uint32_t radii, int32_t margin) {
  uint32_t widened = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    widened |= uint32_t{SaturateByte(int64_t{radii >> shift & 0xFF} + margin)} << shift;
  }
  return widened;
}

// The first key's centre as a colour, with red in byte 0. All spill keys pull away from it.
uint32_t ScreenColour(const CHROMA_KEY_RAW& record) {
  uint32_t value = record.arrKeys[0].nValue;
  if (record.eType == eCKT_RGB) return value;
  const ColorModelKernels& kernels = ColorModelKernelsFor();
  auto* pixel = reinterpret_cast<uint8_t*>(&value);
  (record.eType == eCKT_HLS ? kernels.hls_to_rgb : kernels.yuv_to_rgb)(pixel, pixel, 1);
  return SwapRB(value);
}

void PlanMatte(const CHROMA_KEY_RAW& record, KeyPlan& plan) {
  for (const SINGLE_KEY& key : UsedKeys(record)) {
    if (!ShapesMatte(key)) continue;
    const KeyEllipsoid range = RangeOf(record.eType, key.nValue, key.nDelta, key.nSmoothRange);
    if (IsReverse(key)) {
      plan.reverse_keys.push_back({range, 0});
    } else {
      plan.normal_keys.push_back({range, SaturateByte(key.nAlpha)});
    }
  }
}

// Alphas that the clamps will flatten need not be computed, and with the usual clamps those are
// half of the ramp. A reverse key may lift a low alpha back over the lower clamp, though.
void CutRampsAtClamps(KeyPlan& plan) {
  const int low = plan.reverse_keys.empty() ? plan.min_transparent : 0;
  const int high = std::max<int>(plan.max_transparent, plan.min_transparent - 1);
  for (MatteKey& key : plan.normal_keys) key.range.CutRamp(low - key.floor, high - key.floor);
}

void PlanSpill(const CHROMA_KEY_RAW& record, KeyPlan& plan) {
  const std::span<const SINGLE_KEY> keys = UsedKeys(record);
  if (record.bColorCancel == 0 || std::none_of(keys.begin(), keys.end(), IsSpillKey)) return;

  const uint32_t screen = ScreenColour(record);
  const bool is_green = (screen >> 8 & 0xFF) > (screen >> 16 & 0xFF);
  const bool by_screen = record.bColorCancel == kScreenSpillMode;
  const SpillKernels& kernels = SpillKernelsFor();
  plan.correct_spill = !by_screen ? kernels.coefficients : is_green ? kernels.green : kernels.blue;

  const YCbCr tint = ColorToYCbCr601(screen);
  for (const SINGLE_KEY& key : keys) {
    // The green and blue modes change chroma even when a key's strengths are all 0.
    if (by_screen ? !MayCancelSpill(key) : !IsSpillKey(key)) continue;
    plan.spill_keys.push_back(
        {RangeOf(record.eType, key.nValue, Widened(key.nDelta, key.nCancelRange), kSpillRamp),
         {tint.y, tint.cb, tint.cr, key.nCancelPower, key.nCancelChroma, key.nCancelLuma}});
  }
}

}  // namespace

KeyPlan::KeyPlan(const CHROMA_KEY_RAW& key)
    : invert_spill_weights((key.nInverseKey & kPlainSpillWeights) == 0),
      min_transparent(static_cast<uint8_t>(std::max(key.nMinTransparent, 0))),
      max_transparent(static_cast<uint8_t>(std::min(key.nMaxTransparent, 255))),
      edges(std::max(key.nEdgesSmooth, 0)),
      invert_matte((key.nInverseKey & kInvertMatte) != 0) {
  if (key.eType == eCKT_HLS) to_model = ColorModelKernelsFor().rgb_to_hls;
  if (key.eType == eCKT_YUV) to_model = ColorModelKernelsFor().rgb_to_yuv;
  PlanMatte(key, *this);
  CutRampsAtClamps(*this);
  PlanSpill(key, *this);
}

}  // namespace verdiq
