#include "text/text_placement.h"

#include <algorithm>
#include <cmath>

namespace verdiq {
namespace {

constexpr double kAlmostOne = 0.99999;
constexpr double kFittedCanvasMargin = 4;
// A layout exactly as wide as its text can wrap on a rounding error.
constexpr double kWrapSlack = 1;

// Far beyond any canvas, and small enough that two of them can be added.
constexpr double kCoordinateLimit = 1 << 29;

int Truncate(double value) {
  return static_cast<int>(std::fmin(std::fmax(value, -kCoordinateLimit), kCoordinateLimit));
}

int EvenBelow(int value) { return value & ~1; }
int EvenAbove(int value) { return (value + 1) & ~1; }

// The rectangle's size, with the fallback's width or height where it has none.
TextSize SizeOr(const TextRect* rect, TextSize fallback) {
  if (!rect) return fallback;
  const auto length_or = [](double length, double other) {
    return length > 0 ? std::min(length, kCoordinateLimit) : other;
  };
  return {length_or(rect->right - rect->left, fallback.width),
          length_or(rect->bottom - rect->top, fallback.height)};
}

int FittedCanvasWidth(double text_width, double outline) {
  return (Truncate(std::round(text_width + kFittedCanvasMargin + 2 * outline)) + 3) & ~3;
}

double AlignedStart(bool from_start, bool from_end, double offset, double spare) {
  if (from_start) return offset;
  return from_end ? spare - offset : offset + spare / 2;
}

struct Span {
  int first;
  int end;
};

Span DrawnSpan(double start, double length, double outline, int canvas_length) {
  const int first = EvenBelow(Truncate(start - kAlmostOne - 2 * outline));
  const int end =
      EvenAbove(Truncate(start)) + EvenAbove(Truncate(length + 1 + kAlmostOne + 2 * outline));
  return {std::max(first, 0), std::min(end, canvas_length)};
}

}  // namespace

TextSize MeasuringBox(const TextRect* rect) {
  return SizeOr(rect, {kMaxTextExtent, kMaxTextExtent});
}

TextPlacement PlaceText(const TextFormat& format, const TextPaint& paint, TextSize measured,
                        const TextRect* rect, TextCanvas canvas) {
  TextSize box = SizeOr(rect, measured);
  box.width *= paint.x_scale;
  if (canvas.fit_to_text) canvas.width = FittedCanvasWidth(box.width, paint.outline_width);

  TextPlacement placement;
  placement.canvas_width = canvas.width;
  placement.layout_box = SizeOr(rect, {measured.width + kWrapSlack, measured.height});
  if (rect) {
    // A canvas as wide as the text has no room to move it sideways in.
    const double left = canvas.fit_to_text ? 0 : rect->left;
    placement.x =
        AlignedStart(format.alignment == TextAlignment::kLeading,
                     format.alignment == TextAlignment::kTrailing, left, canvas.width - box.width);
    placement.y = AlignedStart(format.paragraph_alignment == ParagraphAlignment::kNear,
                               format.paragraph_alignment == ParagraphAlignment::kFar, rect->top,
                               canvas.height - box.height);
  }
  const Span columns = DrawnSpan(placement.x, box.width, paint.outline_width, canvas.width);
  const Span rows = DrawnSpan(placement.y, box.height, paint.outline_width, canvas.height);
  placement.drawn_box = {columns.first, rows.first, columns.end, rows.end};
  return placement;
}

}  // namespace verdiq
