/*
 * Turns a position into a rectangle of pixels. The unit only selects an origin and a step for each
 * axis, and one shared function applies them, so width and height scale by the same steps as x and
 * y.
 */
#include "imaging/overlay_position.h"

#include <algorithm>
#include <cmath>

namespace verdiq {
namespace {

constexpr int kDefaultGridLines = 14;
constexpr double kMinCharacterFactor = 0.1;

// Where a unit's coordinates start, and how many pixels one step of them is.
struct Axis {
  double origin;
  double step;
};

OverlayRect Place(const OverlayPosition& position, Axis x, Axis y) {
  const double left = x.origin + position.x * x.step;
  const double top = y.origin + position.y * y.step;
  return {left, top, left + position.w * x.step, top + position.h * y.step};
}

}  // namespace

OverlayRect OverlayPositionCalc(const OverlayPosition* position, const Q_VID_PROPS& picture,
                                double character_factor) {
  if (!position) return {};
  if (position->unit == kUnitPixels) return Place(*position, {0, 1}, {0, 1});

  const double width = picture.nWidth;
  // A negative height counts by its size, and taking that of a double cannot overflow.
  const double height = std::fabs(picture.nHeight);
  if (position->unit == kUnitFractions) return Place(*position, {0, width}, {0, height});

  const int lines = position->unit == kUnitDefaultGrid ? kDefaultGridLines : position->unit;
  // For a height of 1000 and 14 lines the margin is 70, a line is 860 / 14 = 61.4 pixels high, and
  // a cell at the usual factor of 0.55 is 33.8 wide.
  const double margin_y = height * kGridMargin;
  const double line_height = (height - 2 * margin_y) / lines;
  const double cell_width = std::max(character_factor, kMinCharacterFactor) * line_height;
  OverlayRect rect = Place(*position, {width * kGridMargin, cell_width}, {margin_y, line_height});
  rect.line_height = line_height;
  return rect;
}

}  // namespace verdiq
