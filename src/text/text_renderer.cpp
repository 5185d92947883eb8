#include "text/text_renderer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "foundation/props.h"
#include "text/text_style.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// A canvas is kept from print to print. One that holds this many pixels, and has been more than
// this many times what the prints need for this many prints in a row, goes back to the system: a
// one-off print on a large picture would otherwise keep its canvas for the factory's life. A host
// that prints on a large picture and a small one by turns keeps its canvas: making it again costs
// more than the small print, and under Wine every Direct2D target that drew leaves memory behind.
constexpr int64_t kKeptCanvasPixels = int64_t{1920} * 1080;
constexpr int64_t kOversizedCanvasFactor = 4;
constexpr int kOversizedPrintsBeforeRelease = 50;  // Two seconds of 25 frames a second.

// For a painter that wants few canvas sizes, canvases come in steps of this many pixels a side, up
// to the picture's size, and a side that a print outgrows by less than half grows by half: a title
// that grows a little each frame makes a few canvases, not one a frame.
constexpr int64_t kCanvasStep = 256;

int CanvasSide(int needed, int current, int picture) {
  const int64_t half_again = int64_t{current} + current / 2;
  const int64_t wanted = needed > current && needed < half_again ? half_again : needed;
  const int64_t stepped = (wanted + kCanvasStep - 1) / kCanvasStep * kCanvasStep;
  return static_cast<int>(std::max(int64_t{needed}, std::min(int64_t{picture}, stepped)));
}

// Blanks have no ink, and a text's box may reach into the picture while its glyphs lie beyond it.
// Row by row, as the rows above the text are clear, and without a branch for each pixel.
bool IsClear(const Raster& block) {
  for (int y = 0; y < block.height(); ++y) {
    uint32_t any = 0;
    for (const Bgra pixel : block.Row(y)) any |= std::bit_cast<uint32_t>(pixel);
    if (any != 0) return false;
  }
  return true;
}

bool IsFarLarger(int64_t canvas_pixels, const PixelBox& box) {
  const int64_t needed = int64_t{box.width()} * box.height();
  return canvas_pixels > kKeptCanvasPixels && canvas_pixels > kOversizedCanvasFactor * needed;
}

}  // namespace

HRESULT CD2DTextRenderer::InitRenderTarget(int32_t width, int32_t height) noexcept {
  return TranslateExceptions([&] {
    CritSecGuard guard(renderer_lock_);
    RETURN_IF_FAILED(StartPainter());
    CloseRenderTarget();
    const int64_t even_width = (int64_t{width} + 1) & ~1;
    const int64_t rows = std::abs(int64_t{height});
    if (even_width < 1 || rows < 1) return E_INVALIDARG;
    if (std::max(even_width, rows) > kMaxTextExtent || !Raster::IsValidSize(even_width, rows)) {
      return kTextTooLarge;
    }
    RETURN_IF_FAILED(painter_->CreateCanvas(static_cast<int>(even_width), static_cast<int>(rows)));
    canvas_width_ = width;
    canvas_height_ = static_cast<int>(rows);
    return S_OK;
  });
}

HRESULT CD2DTextRenderer::DrawBasicText(const Q_VID_PROPS* target, BSTR text, double size,
                                        TextRect* rect, const XMLNodePtr* props,
                                        Raster* block) noexcept {
  if (!target || !text || !props || !*props || !block) return E_POINTER;
  return TranslateExceptions([&] {
    if (target->nHeight == INT32_MIN) return kInvalidMedia;
    const TextCanvas canvas{target->nWidth, std::abs(target->nHeight),
                            GetPropBool(*props, u"no_overlay")};
    const std::optional<TextFormat> format = CreateTextFormat(size, canvas.height, *props);
    if (!format) return E_FAIL;
    const TextPaint paint = CreateTextPaint(*target, format->size, *props);
    if (TextOf(text).empty() && paint.background.alpha == 0) return S_FALSE;
    return Draw({TextOf(text), *format, MeasuringBox(rect)}, paint, canvas, rect, block);
  });
}

HRESULT CD2DTextRenderer::CloseRenderTarget() noexcept {
  CritSecGuard guard(renderer_lock_);
  if (painter_) painter_->ReleaseCanvas();
  canvas_width_ = canvas_height_ = 0;
  oversized_prints_ = 0;
  return S_OK;
}

HRESULT CD2DTextRenderer::StartPainter() {
  return painter_ ? S_OK : TextPainter::Create(&painter_);
}

HRESULT CD2DTextRenderer::Draw(TextLayout layout, TextPaint paint, TextCanvas canvas,
                               TextRect* rect, Raster* block) {
  CritSecGuard guard(renderer_lock_);
  RETURN_IF_FAILED(StartPainter());
  TextSize measured;
  RETURN_IF_FAILED(painter_->Measure(layout, &measured));
  const TextPlacement placement = PlaceText(layout.format, paint, measured, rect, canvas);
  const PixelBox& box = placement.drawn_box;
  if (box.right <= box.left || box.bottom <= box.top) return S_FALSE;

  // The canvas holds the drawn box alone: a picture's props may claim far more than it holds, and
  // text seldom covers more than a strip of the picture.
  oversized_prints_ =
      IsFarLarger(int64_t{canvas_width_} * canvas_height_, box) ? oversized_prints_ + 1 : 0;
  const bool outgrown = box.width() > canvas_width_ || box.height() > canvas_height_;
  if (oversized_prints_ >= kOversizedPrintsBeforeRelease ||
      (outgrown && !painter_->WantsFewCanvasSizes())) {
    RETURN_IF_FAILED(InitRenderTarget(box.width(), box.height()));
  } else if (outgrown) {
    const int width = CanvasSide(box.width(), canvas_width_, canvas.width);
    const int height = CanvasSide(box.height(), canvas_height_, canvas.height);
    // A canvas that cannot be had gives way to one that holds the print alone.
    if (FAILED(InitRenderTarget(width, height))) {
      RETURN_IF_FAILED(InitRenderTarget(box.width(), box.height()));
    }
  }
  layout.box = placement.layout_box;
  paint.x = placement.x - box.left;
  paint.y = placement.y - box.top;
  *block = Raster(box.width(), box.height());
  block->alpha = AlphaKind::kPremultiplied;
  RETURN_IF_FAILED(painter_->Paint(layout, paint, {0, 0, box.width(), box.height()}, block));
  if (paint.background.alpha == 0 && IsClear(*block)) {
    *block = {};
    return S_FALSE;
  }
  if (rect) {
    *rect = {static_cast<double>(box.left), static_cast<double>(box.top),
             static_cast<double>(box.right), static_cast<double>(box.bottom)};
  }
  return S_OK;
}

}  // namespace verdiq
