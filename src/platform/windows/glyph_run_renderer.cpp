#include "platform/windows/glyph_run_renderer.h"

#include <cmath>
#include <span>

#include "platform/windows/target_text_renderer.h"

namespace verdiq {
namespace {

// Pixels of the target: half the 16,384 that Direct2D's bitmaps reach under Wine, which leaves room
// for the glyphs that reach beyond their advances.
constexpr float kLongestPiece = 8192;

class CoGlyphRunRenderer final : public TargetTextRenderer {
 public:
  CoGlyphRunRenderer(ID2D1RenderTarget* target, ID2D1Brush* brush)
      : TargetTextRenderer(target), brush_(brush) {}

  // As Direct2D's own drawing: glyphs snap to pixels.
  HRESULT IsPixelSnappingDisabled(void*, BOOL* disabled) noexcept override {
    *disabled = FALSE;
    return S_OK;
  }

  HRESULT DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                       const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION*,
                       IUnknown*) noexcept override {
    D2D1_MATRIX_3X2_F transform{};
    target_->GetTransform(&transform);
    const float scale = std::fabs(transform._11) > 0 ? std::fabs(transform._11) : 1;
    if (!run->glyphAdvances || Width(*run) * scale <= kLongestPiece) {
      target_->DrawGlyphRun({x, y}, run, brush_.Get(), mode);
      return S_OK;
    }
    // A glyph reaches at most about an em square beyond its advance.
    const float reach = 2 * run->fontEmSize * scale;
    const float canvas_width = target_->GetPixelSize().width;
    const float direction = run->bidiLevel % 2 != 0 ? -1.0F : 1.0F;
    float start = x;
    for (UINT32 first = 0; first < run->glyphCount;) {
      UINT32 end = first + 1;
      float width = run->glyphAdvances[first];
      while (end < run->glyphCount && (width + run->glyphAdvances[end]) * scale <= kLongestPiece) {
        width += run->glyphAdvances[end++];
      }
      const float left = (direction > 0 ? start : start - width) * transform._11 + transform._31;
      const float right = left + width * scale;
      if (right + reach > 0 && left - reach < canvas_width) {
        DWRITE_GLYPH_RUN piece = *run;
        piece.glyphCount = end - first;
        piece.glyphIndices += first;
        piece.glyphAdvances += first;
        if (piece.glyphOffsets) piece.glyphOffsets += first;
        target_->DrawGlyphRun({start, y}, &piece, brush_.Get(), mode);
      }
      start += direction * width;
      first = end;
    }
    return S_OK;
  }

  // Layouts here have no lines of their own.
  HRESULT DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) noexcept override {
    return S_OK;
  }

  HRESULT DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*,
                            IUnknown*) noexcept override {
    return S_OK;
  }

 private:
  static float Width(const DWRITE_GLYPH_RUN& run) {
    float width = 0;
    for (const float advance : std::span(run.glyphAdvances, run.glyphCount)) width += advance;
    return width;
  }

  ComPtr<ID2D1Brush> brush_;
};

}  // namespace

HRESULT CreateGlyphRunRenderer(IDWriteTextRenderer** renderer, ID2D1RenderTarget* target,
                               ID2D1Brush* brush) {
  ComPtr<CoGlyphRunRenderer> object;
  RETURN_IF_FAILED(CreateObject(&object, target, brush));
  return QueryInto(object, renderer);
}

}  // namespace verdiq
