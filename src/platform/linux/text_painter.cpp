// Text on Linux: Pango shapes it, and Cairo strokes and fills the outlines of its glyphs.
#include "platform/text_painter.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <span>
#include <string>

#include "platform/linux/shaped_text.h"
#include "platform/linux/text_libraries.h"

namespace verdiq {
namespace {

using Surface = Owned<cairo_surface_t, &TextLibraries::cairo_surface_destroy>;
using Context = Owned<cairo_t, &TextLibraries::cairo_destroy>;
using Path = Owned<cairo_path_t, &TextLibraries::cairo_path_destroy>;

// Cairo's coordinates wrap at 2^23 pixels. This is far off any canvas and still far from that.
constexpr double kFarAway = 1 << 18;

// Draws one text into one area of the canvas.
class Drawing {
 public:
  Drawing(cairo_surface_t* canvas, cairo_surface_t* unbounded, const TextPaint& paint,
          const PixelBox& area)
      : context_(lib_.cairo_create(canvas)),
        outlines_(lib_.cairo_create(unbounded)),
        paint_(paint),
        area_(area) {
    lib_.cairo_rectangle(cr(), area.left, area.top, area.width(), area.height());
    lib_.cairo_clip(cr());
  }

  bool failed() const { return lib_.cairo_status(cr()) != CAIRO_STATUS_SUCCESS; }

  void PaintBackground() {
    const bool rounded = paint_.corner_radius > 0;
    lib_.cairo_set_operator(cr(), CAIRO_OPERATOR_SOURCE);
    SetColor(rounded ? PaintColor{} : paint_.background);
    lib_.cairo_paint(cr());
    lib_.cairo_set_operator(cr(), CAIRO_OPERATOR_OVER);
    if (!rounded) return;
    AddRoundedArea();
    SetColor(paint_.background);
    lib_.cairo_fill(cr());
  }

  // The stroke goes first, so that the fill covers its inner half. A line that lies wholly above or
  // below the area is left out, which leaves every pixel as it was: Cairo would clip it away, but
  // only after it had filled it, which is most of the work for a text of many lines.
  void PaintLine(const ShapedText::Line& line, double glyph_scale) {
    const double baseline = paint_.y + line.y;
    if (baseline - line.ink_above - Reach() >= area_.bottom ||
        baseline + line.ink_below + Reach() <= area_.top) {
      return;
    }
    AddGlyphs(line, glyph_scale);
    if (paint_.outline_width > 0) StrokeGlyphs();
    SetColor(paint_.color);
    lib_.cairo_fill(cr());
  }

 private:
  cairo_t* cr() const { return context_.get(); }

  // How far the stroke, with its mitred corners, and the smoothing of edges reach beyond a glyph's
  // outline.
  double Reach() const {
    constexpr double kSmoothing = 2;
    return paint_.outline_width * kOutlineMiterLimit * std::max(paint_.x_scale, 1.0) + kSmoothing;
  }

  void SetColor(const PaintColor& color) {
    lib_.cairo_set_source_rgba(cr(), color.red, color.green, color.blue, color.alpha);
  }

  void AddRoundedArea() {
    constexpr double kQuarter = std::numbers::pi / 2;
    const double left = area_.left / paint_.x_scale;
    const double right = area_.right / paint_.x_scale;
    const double radius =
        std::min({paint_.corner_radius, (right - left) / 2, area_.height() / 2.0});
    lib_.cairo_scale(cr(), paint_.x_scale, 1);
    lib_.cairo_arc(cr(), right - radius, area_.top + radius, radius, -kQuarter, 0);
    lib_.cairo_arc(cr(), right - radius, area_.bottom - radius, radius, 0, kQuarter);
    lib_.cairo_arc(cr(), left + radius, area_.bottom - radius, radius, kQuarter, 2 * kQuarter);
    lib_.cairo_arc(cr(), left + radius, area_.top + radius, radius, 2 * kQuarter, 3 * kQuarter);
    lib_.cairo_identity_matrix(cr());
  }

  // The outlines are taken at the size they were shaped at and then moved point by point: given a
  // matrix, Cairo would load the font again at whatever size results. They are taken on a surface
  // without bounds, because Cairo leaves out the glyphs that start well outside the clip of the
  // context that they are taken on, and shaped glyphs lie wherever their size puts them.
  void AddGlyphs(const ShapedText::Line& line, double glyph_scale) {
    lib_.cairo_new_path(outlines_.get());
    lib_.cairo_move_to(outlines_.get(), 0, 0);
    lib_.pango_cairo_layout_line_path(outlines_.get(), line.glyphs);
    const Path path(lib_.cairo_copy_path(outlines_.get()));
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const std::span element(path->data + i, path->data[i].header.length);
      for (cairo_path_data_t& data : element.subspan(1)) {
        const double x = paint_.x + (line.x + data.point.x * glyph_scale) * paint_.x_scale;
        const double y = paint_.y + line.y + data.point.y * glyph_scale;
        data.point = {std::clamp(x, -kFarAway, kFarAway), std::clamp(y, -kFarAway, kFarAway)};
      }
    }
    lib_.cairo_new_path(cr());
    lib_.cairo_append_path(cr(), path.get());
  }

  void StrokeGlyphs() {
    const double widest = kFarAway / std::max(paint_.x_scale, 1.0);
    lib_.cairo_scale(cr(), paint_.x_scale, 1);
    lib_.cairo_set_line_width(cr(), std::min(paint_.outline_width, widest));
    lib_.cairo_set_miter_limit(cr(), kOutlineMiterLimit);
    SetColor(paint_.outline_color);
    lib_.cairo_stroke_preserve(cr());
    lib_.cairo_identity_matrix(cr());
  }

  const TextLibraries& lib_ = Libraries();
  Context context_;
  Context outlines_;
  const TextPaint& paint_;
  const PixelBox& area_;
};

class PangoPainter final : public TextPainter {
 public:
  PangoPainter()
      : fonts_(lib_.pango_cairo_font_map_new()),
        context_(lib_.pango_font_map_create_context(fonts_.get())),
        unbounded_(lib_.cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, /*extents=*/nullptr)) {
    // Hinting fits glyphs to a pixel grid that they leave again when they are scaled.
    const Owned<cairo_font_options_t, &TextLibraries::cairo_font_options_destroy> options(
        lib_.cairo_font_options_create());
    lib_.cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    lib_.cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    lib_.pango_cairo_context_set_font_options(context_.get(), options.get());
    lib_.pango_context_set_round_glyph_positions(context_.get(), false);
    lib_.pango_context_set_base_dir(context_.get(), PANGO_DIRECTION_LTR);
    // Left alone, the language would follow the host's locale.
    lib_.pango_context_set_language(context_.get(), lib_.pango_language_from_string("en"));
  }

  HRESULT CreateCanvas(int width, int height) override {
    ReleaseCanvas();
    pixels_ = Raster(width, height);
    canvas_.reset(lib_.cairo_image_surface_create_for_data(pixels_.RowBytes(0), CAIRO_FORMAT_ARGB32,
                                                           width, height, pixels_.row_bytes()));
    return S_OK;
  }

  void ReleaseCanvas() override {
    canvas_.reset();
    pixels_ = {};
  }

  HRESULT Measure(const TextLayout& layout, TextSize* size) override {
    measured_.reset();
    measured_.emplace(context_.get(), layout);
    measured_layout_ = {text_ = std::u16string(layout.text), layout.format, layout.box};
    if (measured_->failed()) return kTextTooLarge;
    *size = measured_->size();
    return S_OK;
  }

  HRESULT Paint(const TextLayout& layout, const TextPaint& paint, const PixelBox& area,
                Raster* pixels) override {
    std::optional<ShapedText> text = TakeMeasured(layout);
    if (!text) text.emplace(context_.get(), layout);
    if (text->failed()) return kTextTooLarge;
    Drawing drawing(canvas_.get(), unbounded_.get(), paint, area);
    drawing.PaintBackground();
    for (const ShapedText::Line& line : text->lines()) drawing.PaintLine(line, text->glyph_scale());
    if (drawing.failed()) return E_FAIL;

    lib_.cairo_surface_flush(canvas_.get());
    for (int y = 0; y < area.height(); ++y) {
      std::ranges::copy(pixels_.Row(area.top + y).subspan(area.left, area.width()),
                        pixels->Row(y).begin());
    }
    return S_OK;
  }

 private:
  // A text is measured and then painted in a box that differs, if at all, in its height, which
  // breaks no line differently: it is shaped once for both.
  std::optional<ShapedText> TakeMeasured(const TextLayout& layout) {
    std::optional<ShapedText> text = std::move(measured_);
    measured_.reset();
    const TextLayout& measured = measured_layout_;
    if (!text || layout.text != measured.text || !(layout.format == measured.format) ||
        layout.box.width != measured.box.width) {
      return std::nullopt;
    }
    text->SetBoxHeight(layout.box.height);
    return text;
  }

  const TextLibraries& lib_ = Libraries();
  // Our own font map: the default one belongs to a thread, and to the host.
  Owned<PangoFontMap> fonts_;
  Owned<PangoContext> context_;
  Surface unbounded_;  // Records nothing: only paths are made on it.
  Raster pixels_;
  Surface canvas_;
  std::optional<ShapedText> measured_;  // Until the text is painted.
  std::u16string text_;
  TextLayout measured_layout_;  // Its text is `text_`.
};

}  // namespace

HRESULT TextPainter::Create(std::unique_ptr<TextPainter>* painter) {
  if (!Libraries().loaded) return E_UNEXPECTED;
  *painter = std::make_unique<PangoPainter>();
  return S_OK;
}

}  // namespace verdiq
