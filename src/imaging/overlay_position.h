// Turning the position of an overlay or a text, in any of its units, into pixels.
#pragma once

#include "verdiq/frame_records.h"

namespace verdiq {

// Values of `OverlayPosition::unit`; any other is the number of lines of a text grid.
inline constexpr int32_t kUnitPixels = 0;
inline constexpr int32_t kUnitFractions = 1;
inline constexpr int32_t kUnitDefaultGrid = 2;

// A text grid leaves this share of the picture free on every side.
inline constexpr double kGridMargin = 0.07;
// The usual width of a grid cell, as a share of its height.
inline constexpr double kGridCharacterFactor = 0.55;

struct OverlayRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  double line_height = 0;  // Of the text grid; 0 for the other units.
};

// All zeros without a position. The numbers are the caller's, so they need not be finite.
OverlayRect OverlayPositionCalc(const OverlayPosition* position, const Q_VID_PROPS& picture,
                                double character_factor = kGridCharacterFactor);

}  // namespace verdiq
