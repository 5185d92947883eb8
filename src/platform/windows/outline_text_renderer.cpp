/*
 * Receives a DirectWrite layout piece by piece, as the layout's Draw calls back into the renderer,
 * and paints each piece as an outlined Direct2D shape. Glyph runs pass through BuildPath twice,
 * first as curves and then as straight lines; underlines and strikethroughs become rectangles in
 * DrawBar. Both ways end in DrawOutlined, which needs a target between BeginDraw and EndDraw. Its
 * drawing calls return no result, so their errors surface only at the target's EndDraw.
 */
#include "platform/windows/outline_text_renderer.h"

#include "platform/text_painter.h"
#include "platform/windows/target_text_renderer.h"

namespace verdiq {
namespace {

constexpr float kFlatteningTolerance = 0.1F;  // Pixels.

class CoOutlineTextRenderer final : public TargetTextRenderer {
 public:
  CoOutlineTextRenderer(ID2D1Factory* factory, ID2D1RenderTarget* target, ID2D1Brush* outline_brush,
                        ID2D1Brush* text_brush, float stroke_width)
      : TargetTextRenderer(target),
        factory_(factory),
        outline_brush_(outline_brush),
        text_brush_(text_brush),
        stroke_width_(stroke_width) {
    // Without a style the stroke is the same but for its longer tips.
    const D2D1_STROKE_STYLE_PROPERTIES style = {
        D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_FLAT,   D2D1_CAP_STYLE_FLAT, D2D1_LINE_JOIN_MITER,
        kOutlineMiterLimit,  D2D1_DASH_STYLE_SOLID, /*dashOffset=*/0};
    // The result is not checked: on failure the style stays null, which DrawGeometry accepts as
    // the default style.
    factory_->CreateStrokeStyle(&style, nullptr, 0, stroke_style_.Put());
  }

  // With snapping disabled, DirectWrite passes baseline positions on without rounding them to
  // whole pixels.
  HRESULT IsPixelSnappingDisabled(void*, BOOL* disabled) noexcept override {
    *disabled = TRUE;
    return S_OK;
  }

  HRESULT DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                       const DWRITE_GLYPH_RUN_DESCRIPTION*, IUnknown*) noexcept override {
    ComPtr<ID2D1PathGeometry> curves;
    RETURN_IF_FAILED(BuildPath(&curves, [&](ID2D1GeometrySink* sink) {
      // Odd bidi levels run right to left: level 1 is right-to-left text, level 2 a left-to-right
      // stretch within it.
      const bool right_to_left = run->bidiLevel % 2 != 0;
      return run->fontFace->GetGlyphRunOutline(
          run->fontEmSize, run->glyphIndices, run->glyphAdvances, run->glyphOffsets,
          run->glyphCount, run->isSideways, right_to_left, sink);
    }));
    // Wine's Direct2D leaves long spikes where it strokes curves.
    ComPtr<ID2D1PathGeometry> lines;
    RETURN_IF_FAILED(BuildPath(&lines, [&](ID2D1GeometrySink* sink) {
      return curves->Simplify(D2D1_GEOMETRY_SIMPLIFICATION_OPTION_LINES, nullptr,
                              kFlatteningTolerance, sink);
    }));
    return DrawOutlined(lines.Get(), x, y);
  }

  HRESULT DrawUnderline(void*, FLOAT x, FLOAT y, const DWRITE_UNDERLINE* line,
                        IUnknown*) noexcept override {
    return DrawBar(*line, x, y);
  }

  HRESULT DrawStrikethrough(void*, FLOAT x, FLOAT y, const DWRITE_STRIKETHROUGH* line,
                            IUnknown*) noexcept override {
    return DrawBar(*line, x, y);
  }

 private:
  template <class AddFigures>
  HRESULT BuildPath(ComPtr<ID2D1PathGeometry>* path, AddFigures add_figures) const {
    // A path geometry can be opened only once and read only after its sink is closed. Simplifying
    // therefore needs a second path, and a failure in `add_figures` returns early with a path that
    // must not be used.
    RETURN_IF_FAILED(factory_->CreatePathGeometry(path->Put()));
    ComPtr<ID2D1GeometrySink> sink;
    RETURN_IF_FAILED((*path)->Open(sink.Put()));
    RETURN_IF_FAILED(add_figures(sink.Get()));
    return sink->Close();
  }

  template <class Line>
  HRESULT DrawBar(const Line& line, float x, float y) const {
    // Offsets count downwards from the baseline to the bar's top edge. An offset of 2 with
    // thickness 1 spans 2 to 3 below the baseline; an offset of -5 spans -5 to -4, above it.
    const D2D1_RECT_F bar = {0, line.offset, line.width, line.offset + line.thickness};
    ComPtr<ID2D1RectangleGeometry> geometry;
    RETURN_IF_FAILED(factory_->CreateRectangleGeometry(&bar, geometry.Put()));
    return DrawOutlined(geometry.Get(), x, y);
  }

  // The stroke goes first, so that the fill covers its inner half.
  HRESULT DrawOutlined(ID2D1Geometry* geometry, float x, float y) const {
    // The shape itself is moved, so the target's own transform stays untouched and still applies
    // to stroke and fill alike. A stroke is centred on the edge: under an opaque fill, a width of
    // 4 shows as 2 outside the glyph.
    const D2D1_MATRIX_3X2_F to_baseline = D2D1::Matrix3x2F::Translation(x, y);
    ComPtr<ID2D1TransformedGeometry> placed;
    RETURN_IF_FAILED(factory_->CreateTransformedGeometry(geometry, &to_baseline, placed.Put()));
    target_->DrawGeometry(placed.Get(), outline_brush_.Get(), stroke_width_, stroke_style_.Get());
    target_->FillGeometry(placed.Get(), text_brush_.Get());
    return S_OK;
  }

  ComPtr<ID2D1Factory> factory_;
  ComPtr<ID2D1Brush> outline_brush_;
  ComPtr<ID2D1Brush> text_brush_;
  ComPtr<ID2D1StrokeStyle> stroke_style_;
  float stroke_width_;
};

}  // namespace

HRESULT CreateOutlineTextRenderer(IDWriteTextRenderer** renderer, ID2D1Factory* factory,
                                  ID2D1RenderTarget* target, ID2D1Brush* outline_brush,
                                  ID2D1Brush* text_brush, float stroke_width) {
  ComPtr<CoOutlineTextRenderer> object;
  RETURN_IF_FAILED(CreateObject(&object, factory, target, outline_brush, text_brush, stroke_width));
  return QueryInto(object, renderer);
}

}  // namespace verdiq
