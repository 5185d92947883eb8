/*
 * Translates between a key record's integers and the fractional sliders of CK_ADJUST.
 * `ComputeKeyAdjust` reads sliders out of a record and `ApplyKeyAdjust` writes them into one; both
 * work on copies or new values, so the caller's record stays as it was. Spill values, ramps,
 * clamps and edges are overwritten, but radii are added to. Applying twice therefore widens twice,
 * unless `RemoveKeyAdjust` takes the first widening out with the same sliders.
 */
#include "keying/key_adjust.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "foundation/numbers.h"
#include "primitives/saturate.h"

namespace verdiq {
namespace {

constexpr double kEdgeRoundsPerUnit = 10;
constexpr double kRadiusPerUnit = 64;

// Also stores the limited count in the record, so a count of -1 leaves here as 16. The span points
// into `key` and must not outlive it.
std::span<SINGLE_KEY> LimitedKeys(CHROMA_KEY_RAW& key) {
  key.nKeysUsed = LimitKeyCount(key.nKeysUsed);
  return std::span(key.arrKeys).first(key.nKeysUsed);
}

// The cancel range is the unit in which the other spill values are given.
void ComputeColorAdjust(const SINGLE_KEY& key, CK_ADJUST* adjust) {
  const double range = key.nCancelRange / kFullScale;
  // A zero range cannot be divided by. `dblColors` stays 0 here, so applying these sliders sets
  // all five spill values to 0, whatever the proportions.
  if (range <= 0) {
    adjust->colAdjust = DefaultKeyAdjust().colAdjust;
    return;
  }
  // With a range of 51 and a power of 102, `range` is 0.2 and the relative power 0.4 / 0.2 = 2.
  // `AdjustKeyColors` turns that back into 51 * 2 = 102.
  const auto relative = [&](int32_t value) { return value / kFullScale / range; };
  adjust->dblColors = range;
  adjust->colAdjust = {1.0, relative(key.nCancelPower), relative(key.nCancelChroma),
                       relative(key.nCancelLuma), relative(key.nCancelAlpha)};
}

void AdjustKeyColors(SINGLE_KEY& key, const CK_ADJUST& adjust) {
  const double strength = kFullScale * adjust.dblColors;
  key.nCancelRange = RoundToInt(strength * adjust.colAdjust.dblCancelRange);
  key.nCancelPower = RoundToInt(strength * adjust.colAdjust.dblCancelPower);
  key.nCancelChroma = RoundToInt(strength * adjust.colAdjust.dblCancelChroma);
  key.nCancelLuma = RoundToInt(strength * adjust.colAdjust.dblCancelLuma);
  key.nCancelAlpha = RoundToInt(strength * adjust.colAdjust.dblCancelAlpha);
}

// Widens (`sign` 1) or narrows (-1) the three radii; the fourth byte stays.
void AdjustKeyRange(SINGLE_KEY& key, const CK_ADJUST& adjust, int64_t sign) {
  const double power = IsExcludeKey(key) ? adjust.dblExclPower : adjust.dblPower;
  const CK_RANGE_ADJUST& range = adjust.rangeAdjust;
  const double weights[] = {range.dblRangeR_H_Y, range.dblRangeG_L_U, range.dblRangeB_S_V};
  // Unsigned, so that a top byte of 128 or more is not a sign bit in the shifts below.
  const auto radii = static_cast<uint32_t>(key.nDelta);
  uint32_t adjusted = radii & 0xFF000000;
  for (int channel = 0; channel < 3; ++channel) {
    const int64_t radius = radii >> 8 * channel & 0xFF;
    // Rounding comes before the sign, so widening and narrowing move by the same whole number.
    // Power 0.1 and weight 0.66 give 4.224, thus 4: a radius of 10 becomes 14, then 10 again. One
    // of 253 stops at 255 and comes back as 251.
    const int64_t change = sign * RoundToInt(kRadiusPerUnit * power * weights[channel]);
    adjusted |= static_cast<uint32_t>(std::clamp<int64_t>(radius + change, 0, 255)) << 8 * channel;
  }
  key.nDelta = static_cast<int32_t>(adjusted);
}

}  // namespace

// The powers, range weights and exclude ramp stay 0, as they are not derived from the record.
CK_ADJUST ComputeKeyAdjust(const CHROMA_KEY_RAW& key) {
  CK_ADJUST adjust{};
  adjust.dblTransparent = key.arrKeys[0].nSmoothRange / kFullScale;
  adjust.dblSmooth = key.nEdgesSmooth / kEdgeRoundsPerUnit;
  adjust.dblMinTransparent = key.nMinTransparent / kFullScale;
  adjust.dblMaxTransparent = key.nMaxTransparent / kFullScale;
  ComputeColorAdjust(key.arrKeys[0], &adjust);
  return adjust;
}

CHROMA_KEY_RAW ApplyKeyAdjust(CHROMA_KEY_RAW key, const CK_ADJUST& adjust) {
  for (SINGLE_KEY& single : LimitedKeys(key)) {
    AdjustKeyColors(single, adjust);
    AdjustKeyRange(single, adjust, +1);
    const double ramp = IsExcludeKey(single) ? adjust.dblExclTransparent : adjust.dblTransparent;
    single.nSmoothRange = RoundToInt(kFullScale * ramp);
  }
  key.nEdgesSmooth = RoundToInt(kEdgeRoundsPerUnit * adjust.dblSmooth);
  // The keyer reads a clamp by its low byte, so a slider past its end would wrap round.
  key.nMinTransparent = SaturateByte(RoundToInt(kFullScale * adjust.dblMinTransparent));
  key.nMaxTransparent = SaturateByte(RoundToInt(kFullScale * adjust.dblMaxTransparent));
  return key;
}

// Only the radii go back; the other values keep what the sliders made them.
CHROMA_KEY_RAW RemoveKeyAdjust(CHROMA_KEY_RAW key, const CK_ADJUST& adjust) {
  for (SINGLE_KEY& single : LimitedKeys(key)) AdjustKeyRange(single, adjust, -1);
  return key;
}

// The pointer leads into the caller's `adjust`, so writing through it moves that slider.
double* FindAdjustField(CK_ADJUST& adjust, eCK_Adjust which) {
  switch (which) {
    // clang-format off
    case eCKA_Power:              return &adjust.dblPower;
    case eCKA_Transparent:        return &adjust.dblTransparent;
    case eCKA_Smooth:             return &adjust.dblSmooth;
    case eCKA_Colors:             return &adjust.dblColors;
    case eCKA_MinTransparent:     return &adjust.dblMinTransparent;
    case eCKA_MaxTransparent:     return &adjust.dblMaxTransparent;
    case eCKA_ExcludePower:       return &adjust.dblExclPower;
    case eCKA_ExcludeTransparent: return &adjust.dblExclTransparent;
    case eCKA_Power_R_H_Y:        return &adjust.rangeAdjust.dblRangeR_H_Y;
    case eCKA_Power_G_L_U:        return &adjust.rangeAdjust.dblRangeG_L_U;
    case eCKA_Power_B_S_V:        return &adjust.rangeAdjust.dblRangeB_S_V;
    case eCKA_Colors_Range:       return &adjust.colAdjust.dblCancelRange;
    case eCKA_Colors_Power:       return &adjust.colAdjust.dblCancelPower;
    case eCKA_Colors_Chroma:      return &adjust.colAdjust.dblCancelChroma;
    case eCKA_Colors_Luma:        return &adjust.colAdjust.dblCancelLuma;
    case eCKA_Colors_Alpha:       return &adjust.colAdjust.dblCancelAlpha;
    default:                      return nullptr;
      // clang-format on
  }
}

bool IsFiniteKeyAdjust(CK_ADJUST adjust) {
  // Relies on the enumerators between these two being consecutive, each with a case in
  // `FindAdjustField`; a gap would dereference null.
  for (int which = eCKA_Power; which <= eCKA_Colors_Alpha; ++which) {
    if (!std::isfinite(*FindAdjustField(adjust, static_cast<eCK_Adjust>(which)))) return false;
  }
  return true;
}

}  // namespace verdiq
