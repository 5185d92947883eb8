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

// The share of a box's spare height that lies above the text.
double DownShare(ParagraphAlignment alignment) {
  if (alignment == ParagraphAlignment::kFar) return 1;
  return alignment == ParagraphAlignment::kCenter ? 0.5 : 0;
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
  const TextSize rect_box = SizeOr(rect, measured);
  TextSize box = rect_box;
  TextPlacement placement;
  placement.layout_box = SizeOr(rect, {measured.width + kWrapSlack, measured.height});
  double text_top = 0;
  if (canvas.fit_to_text) {
    // The block holds the text alone, however large the rectangle: the rectangle's width still
    // wraps the lines and its height still places them, but they are aligned to the widest line.
    text_top = (rect_box.height - measured.height) * DownShare(format.paragraph_alignment);
    box = measured;
    placement.layout_box = {measured.width + kWrapSlack, measured.height};
  }
  box.width *= paint.x_scale;
  if (canvas.fit_to_text) canvas.width = FittedCanvasWidth(box.width, paint.outline_width);

  placement.canvas_width = canvas.width;
  if (rect) {
    // A canvas as wide as the text has no room to move it sideways in.
    const double left = canvas.fit_to_text ? 0 : rect->left;
    placement.x =
        AlignedStart(format.alignment == TextAlignment::kLeading,
                     format.alignment == TextAlignment::kTrailing, left, canvas.width - box.width);
    placement.y = text_top + AlignedStart(format.paragraph_alignment == ParagraphAlignment::kNear,
                                          format.paragraph_alignment == ParagraphAlignment::kFar,
                                          rect->top, canvas.height - rect_box.height);
  }
  const Span columns = DrawnSpan(placement.x, box.width, paint.outline_width, canvas.width);
  const Span rows = DrawnSpan(placement.y, box.height, paint.outline_width, canvas.height);
  placement.drawn_box = {columns.first, rows.first, columns.end, rows.end};
  return placement;
}

}  // namespace verdiq
