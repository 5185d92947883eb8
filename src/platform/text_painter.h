// Shapes and draws text with the system's fonts. All lengths are pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/raster.h"
#include "platform/result.h"

namespace verdiq {

// No font size and no side of a canvas is larger.
inline constexpr int kMaxTextExtent = 32767;

// A canvas or a text too large for the system's text libraries to draw.
inline constexpr HRESULT kTextTooLarge = E_OUTOFMEMORY;

// Beyond this many stroke widths, the tip of an outline's corner is cut off.
inline constexpr float kOutlineMiterLimit = 2.0F;

enum class FontStyle { kNormal, kItalic, kOblique };
enum class TextAlignment { kLeading, kTrailing, kCenter, kJustified };
enum class ParagraphAlignment { kNear, kFar, kCenter };

struct LineSpacing {
  double height;
  double baseline;  // From the top of the line.

  bool operator==(const LineSpacing&) const = default;
};

struct TextFormat {
  std::u16string face;  // One that is not installed falls back to another.
  double size = 0;      // Of the em square; above 0.
  int weight = 0;       // 1 to 999; bold is 700.
  int stretch = 0;      // 1 to 9; normal is 5.
  FontStyle style = FontStyle::kNormal;
  bool word_wrap = true;
  std::optional<LineSpacing> line_spacing;  // Without it, each line is as high as its fonts ask.
  TextAlignment alignment = TextAlignment::kLeading;
  ParagraphAlignment paragraph_alignment = ParagraphAlignment::kNear;

  bool operator==(const TextFormat&) const = default;
};

struct TextSize {
  double width = 0;
  double height = 0;
};

// Plain text, wrapped and aligned in a box that does not clip it.
struct TextLayout {
  std::u16string_view text;
  TextFormat format;
  TextSize box;
};

struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Not premultiplied; every channel runs from 0 to 1.
struct PaintColor {
  float red = 0;
  float green = 0;
  float blue = 0;
  float alpha = 0;
};

struct TextPaint {
  // Where the top left corner of the layout's box lies on the canvas.
  double x = 0;
  double y = 0;
  // Stretches the glyphs, their outline and the background's corners to the picture's pixel shape.
  double x_scale = 1;
  PaintColor color;
  PaintColor outline_color;
  double outline_width = 0;  // Of a stroke along the glyphs' edges, half of which they cover.
  PaintColor background;
  double corner_radius = 0;
};

// For one thread at a time.
class TextPainter {
 public:
  // Starts the system's text libraries; E_UNEXPECTED when they are missing.
  static HRESULT Create(std::unique_ptr<TextPainter>* painter);

  virtual ~TextPainter() = default;

  // Replaces the canvas. After a failure there is none.
  virtual HRESULT CreateCanvas(int width, int height) = 0;
  virtual void ReleaseCanvas() = 0;

  // Whether canvases of few sizes, some larger than the prints need, serve it better than one of
  // each print's size: true where a canvas costs more to make than to paint a part of.
  virtual bool WantsFewCanvasSizes() const { return false; }

  // The size of the text itself, with the white space at the ends of its lines.
  virtual HRESULT Measure(const TextLayout& layout, TextSize* size) = 0;

  // Paints the background over `area` of the canvas and the text on it, and copies that area,
  // premultiplied, into `pixels`, which has its size.
  virtual HRESULT Paint(const TextLayout& layout, const TextPaint& paint, const PixelBox& area,
                        Raster* pixels) = 0;
};

}  // namespace verdiq
