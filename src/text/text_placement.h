// Where on its canvas a text goes, and which part of the canvas is handed out.
#pragma once

#include "platform/text_painter.h"

namespace verdiq {

// In picture pixels. Left and top move the text away from the edge that it is aligned to (or to the
// right of and below the centre); a width or height that is not positive is the text's own.
struct TextRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

struct TextCanvas {
  int width = 0;
  int height = 0;
  bool fit_to_text = false;  // The width is then the text's instead.
};

struct TextPlacement {
  int canvas_width = 0;
  TextSize layout_box;
  double x = 0;
  double y = 0;
  // The text's box with room for its outline, on even pixels so that it splits no chroma pair. It
  // is empty when the text lies outside the canvas.
  PixelBox drawn_box;
};

// The box to measure a text in: the rectangle, unlimited where that has no size.
TextSize MeasuringBox(const TextRect* rect);

// Without a rectangle, the text starts at the canvas's top left corner however it is aligned.
TextPlacement PlaceText(const TextFormat& format, const TextPaint& paint, TextSize measured,
                        const TextRect* rect, TextCanvas canvas);

}  // namespace verdiq
