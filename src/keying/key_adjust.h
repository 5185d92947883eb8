// The way between a key record and the sliders (CK_ADJUST) that a user moves.
#pragma once

#include <algorithm>
#include <span>

#include "verdiq/key_records.h"

namespace verdiq {

// Sliders and boxes give a byte as a fraction of this.
inline constexpr double kFullScale = 255;

constexpr CK_ADJUST DefaultKeyAdjust() {
  return {.dblPower = 0,
          .dblTransparent = 0.1,
          .dblColors = 0,
          .dblSmooth = 0.25,
          .dblMinTransparent = 0.4,
          .dblMaxTransparent = 0.9,
          .dblExclPower = 0,
          .dblExclTransparent = 0.05,
          .colAdjust = {1.0, 0.3, -0.25, -0.05, -0.05},
          .rangeAdjust = {0.66, 0.66, 0.66}};
}

// The sliders that would give `key`, as far as its first range tells.
CK_ADJUST ComputeKeyAdjust(const CHROMA_KEY_RAW& key);

// Widens the ranges, and sets ramps, spill values, clamps and edges from the sliders.
CHROMA_KEY_RAW ApplyKeyAdjust(CHROMA_KEY_RAW key, const CK_ADJUST& adjust);

// Takes the widening out again. That is exact unless a radius had reached 0 or 255.
CHROMA_KEY_RAW RemoveKeyAdjust(CHROMA_KEY_RAW key, const CK_ADJUST& adjust);

// The field that `which` selects, or null.
double* FindAdjustField(CK_ADJUST& adjust, eCK_Adjust which);

// Whether every field is a number. Sliders at infinity or NaN make no key.
bool IsFiniteKeyAdjust(CK_ADJUST adjust);

constexpr bool IsExcludeKey(const SINGLE_KEY& key) { return key.nReverseKey > 0; }

// The ranges that take part in keying.
inline std::span<const SINGLE_KEY> UsedKeys(const CHROMA_KEY_RAW& key) {
  return std::span(key.arrKeys).first(std::clamp(key.nKeysUsed, 0, kMaxKeys));
}

// The count of a record that is adjusted or loaded. There a negative one means all sixteen.
constexpr int LimitKeyCount(int32_t count) {
  return count < 0 || count > kMaxKeys ? kMaxKeys : count;
}

}  // namespace verdiq
