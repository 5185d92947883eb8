// Text on Windows: DirectWrite shapes it, and Direct2D draws it into a bitmap of the imaging
// component.
#include "platform/text_painter.h"

#include <d2d1.h>
#include <dwrite.h>
#include <wincodec.h>

#include <algorithm>
#include <string_view>

#include "platform/windows/glyph_run_renderer.h"
#include "platform/windows/outline_text_renderer.h"
#include "verdiq/com_ptr.h"

namespace verdiq {
namespace {

constexpr const wchar_t* kFallbackFaces[] = {L"Arial", L"Segoe UI", L"Tahoma", L"Liberation Sans"};

// The side of the largest bitmap that Direct2D is sure to draw into.
constexpr int kLargestCanvas = 16384;

// Wine's DirectWrite reads past its buffers when a paragraph holds more characters than this, and
// takes the process down.
constexpr size_t kLongestParagraph = 65536;

// Wine's DirectWrite crashes when several of its factories start at once: their first fonts,
// formats, layouts and drawings are made one painter at a time, in the whole process. A slim lock
// holds no handle, so the library leaves none behind when it is unloaded.
SRWLOCK first_use_lock = SRWLOCK_INIT;

// Holds that lock, or nothing once the painter has painted.
class FirstUseGuard {
 public:
  explicit FirstUseGuard(bool needed) : held_(needed) {
    if (held_) AcquireSRWLockExclusive(&first_use_lock);
  }
  FirstUseGuard(const FirstUseGuard&) = delete;
  FirstUseGuard& operator=(const FirstUseGuard&) = delete;
  ~FirstUseGuard() {
    if (held_) ReleaseSRWLockExclusive(&first_use_lock);
  }

 private:
  bool held_;
};

const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Line feed, vertical tab, form feed, carriage return, next line, and the line and paragraph
// separators: every character after which a line must break.
bool EndsParagraph(char16_t unit) {
  return (unit >= u'\n' && unit <= u'\r') || unit == u'\x85' || unit == u'\u2028' ||
         unit == u'\u2029';
}

bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// In characters: a surrogate pair counts once.
size_t LongestParagraph(std::u16string_view text) {
  size_t longest = 0;
  size_t length = 0;
  char16_t previous = 0;
  for (const char16_t unit : text) {
    if (EndsParagraph(unit)) {
      length = 0;
    } else if (!IsTrailSurrogate(unit) || previous < 0xD800 || previous > 0xDBFF) {
      longest = std::max(longest, ++length);
    }
    previous = unit;
  }
  return longest;
}

D2D1_COLOR_F ToColor(const PaintColor& color) {
  return {color.red, color.green, color.blue, color.alpha};
}

// No face is heavier, and some systems refuse to be asked for one.
DWRITE_FONT_WEIGHT ToFontWeight(int weight) {
  return static_cast<DWRITE_FONT_WEIGHT>(std::min<int>(weight, DWRITE_FONT_WEIGHT_EXTRA_BLACK));
}

DWRITE_FONT_STYLE ToFontStyle(FontStyle style) {
  if (style == FontStyle::kItalic) return DWRITE_FONT_STYLE_ITALIC;
  return style == FontStyle::kOblique ? DWRITE_FONT_STYLE_OBLIQUE : DWRITE_FONT_STYLE_NORMAL;
}

static_assert(static_cast<int>(TextAlignment::kTrailing) == DWRITE_TEXT_ALIGNMENT_TRAILING &&
              static_cast<int>(TextAlignment::kCenter) == DWRITE_TEXT_ALIGNMENT_CENTER &&
              static_cast<int>(TextAlignment::kJustified) == DWRITE_TEXT_ALIGNMENT_JUSTIFIED);
static_assert(static_cast<int>(ParagraphAlignment::kFar) == DWRITE_PARAGRAPH_ALIGNMENT_FAR &&
              static_cast<int>(ParagraphAlignment::kCenter) == DWRITE_PARAGRAPH_ALIGNMENT_CENTER);

void SetParagraphStyle(const TextFormat& format, IDWriteTextFormat* target) {
  if (!format.word_wrap) {
    target->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
  } else if (FAILED(target->SetWordWrapping(DWRITE_WORD_WRAPPING_EMERGENCY_BREAK))) {
    target->SetWordWrapping(DWRITE_WORD_WRAPPING_WRAP);  // All that older systems know.
  }
  if (format.line_spacing) {
    target->SetLineSpacing(DWRITE_LINE_SPACING_METHOD_UNIFORM,
                           static_cast<float>(format.line_spacing->height),
                           static_cast<float>(format.line_spacing->baseline));
  }
  target->SetTextAlignment(static_cast<DWRITE_TEXT_ALIGNMENT>(format.alignment));
  target->SetParagraphAlignment(
      static_cast<DWRITE_PARAGRAPH_ALIGNMENT>(format.paragraph_alignment));
}

// Keeps COM's multithreaded apartment for as long as it lives. A thread that never joined COM then
// counts as a member of it, and can make the imaging component's bitmaps like any other.
class ApartmentUse {
 public:
  ApartmentUse() = default;
  ApartmentUse(const ApartmentUse&) = delete;
  ApartmentUse& operator=(const ApartmentUse&) = delete;
  ~ApartmentUse() {
    if (cookie_) CoDecrementMTAUsage(cookie_);
  }

  HRESULT Start() { return CoIncrementMTAUsage(&cookie_); }

 private:
  CO_MTA_USAGE_COOKIE cookie_ = nullptr;
};

class Direct2DPainter final : public TextPainter {
 public:
  HRESULT Start() {
    const FirstUseGuard guard(/*needed=*/true);
    // Printing must not depend on whether the host's thread joined COM.
    RETURN_IF_FAILED(apartment_.Start());
    RETURN_IF_FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                         reinterpret_cast<IUnknown**>(writer_.Put())));
    RETURN_IF_FAILED(writer_->GetSystemFontCollection(fonts_.Put(), FALSE));
    return D2D1CreateFactory(D2D1_FACTORY_TYPE_MULTI_THREADED, shapes_.Put());
  }

  HRESULT CreateCanvas(int width, int height) override {
    ReleaseCanvas();
    if (width > kLargestCanvas || height > kLargestCanvas) return kTextTooLarge;
    const FirstUseGuard guard(!painted_);
    ComPtr<IWICImagingFactory> imaging;
    RETURN_IF_FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_ALL,
                                      __uuidof(IWICImagingFactory), imaging.PutVoid()));
    ComPtr<IWICBitmap> canvas;
    RETURN_IF_FAILED(imaging->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA,
                                           WICBitmapCacheOnDemand, canvas.Put()));
    // One unit is one pixel, whatever the desktop is scaled to.
    D2D1_RENDER_TARGET_PROPERTIES properties{};
    properties.pixelFormat = {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
    properties.dpiX = properties.dpiY = USER_DEFAULT_SCREEN_DPI;
    RETURN_IF_FAILED(
        shapes_->CreateWicBitmapRenderTarget(canvas.Get(), &properties, target_.Put()));
    canvas_ = canvas;
    return S_OK;
  }

  void ReleaseCanvas() override {
    target_.Reset();
    canvas_.Reset();
  }

  // Under Wine, a Direct2D target made at a size not made before leaves about its own size behind
  // when it goes. A larger canvas costs no more to paint, as only the print's area is cleared.
  bool WantsFewCanvasSizes() const override { return true; }

  HRESULT Measure(const TextLayout& layout, TextSize* size) override {
    const FirstUseGuard guard(!painted_);
    ComPtr<IDWriteTextLayout> shaped;
    RETURN_IF_FAILED(Shape(layout, shaped.Put()));
    DWRITE_TEXT_METRICS metrics{};
    RETURN_IF_FAILED(shaped->GetMetrics(&metrics));
    *size = {metrics.widthIncludingTrailingWhitespace, metrics.height};
    return S_OK;
  }

  HRESULT Paint(const TextLayout& layout, const TextPaint& paint, const PixelBox& area,
                Raster* pixels) override {
    const FirstUseGuard guard(!painted_);
    ComPtr<IDWriteTextLayout> shaped;
    RETURN_IF_FAILED(Shape(layout, shaped.Put()));
    target_->BeginDraw();
    // The canvas may be larger than the area: what lies outside it is neither cleared nor drawn.
    target_->SetTransform(D2D1::Matrix3x2F::Identity());
    target_->PushAxisAlignedClip(
        D2D1::RectF(static_cast<float>(area.left), static_cast<float>(area.top),
                    static_cast<float>(area.right), static_cast<float>(area.bottom)),
        D2D1_ANTIALIAS_MODE_ALIASED);
    target_->SetTransform(D2D1::Matrix3x2F::Scale(static_cast<float>(paint.x_scale), 1));
    HRESULT drawn = PaintBackground(paint, area);
    if (SUCCEEDED(drawn)) drawn = PaintText(shaped.Get(), paint);
    target_->PopAxisAlignedClip();
    RETURN_IF_FAILED(target_->EndDraw());
    RETURN_IF_FAILED(drawn);

    const WICRect source{area.left, area.top, area.width(), area.height()};
    RETURN_IF_FAILED(canvas_->CopyPixels(&source, pixels->row_bytes(),
                                         pixels->Pixels().size_bytes(), pixels->RowBytes(0)));
    painted_ = true;
    return S_OK;
  }

 private:
  bool IsInstalled(const wchar_t* face) const {
    UINT32 index = 0;
    BOOL exists = FALSE;
    return SUCCEEDED(fonts_->FindFamilyName(face, &index, &exists)) && exists;
  }

  // Not every DirectWrite falls back by itself; some draw nothing.
  const wchar_t* InstalledFace(const wchar_t* wanted) const {
    if (IsInstalled(wanted)) return wanted;
    for (const wchar_t* face : kFallbackFaces) {
      if (IsInstalled(face)) return face;
    }
    return wanted;
  }

  HRESULT Shape(const TextLayout& layout, IDWriteTextLayout** shaped) const {
    if (LongestParagraph(layout.text) > kLongestParagraph) return kTextTooLarge;
    const TextFormat& wanted = layout.format;
    ComPtr<IDWriteTextFormat> format;
    if (FAILED(writer_->CreateTextFormat(InstalledFace(AsWide(wanted.face.c_str())), nullptr,
                                         ToFontWeight(wanted.weight), ToFontStyle(wanted.style),
                                         static_cast<DWRITE_FONT_STRETCH>(wanted.stretch),
                                         static_cast<float>(wanted.size),
                                         /*locale=*/L"", format.Put()))) {
      return E_FAIL;
    }
    SetParagraphStyle(wanted, format.Get());
    return writer_->CreateTextLayout(
        AsWide(layout.text.data()), static_cast<UINT32>(layout.text.size()), format.Get(),
        static_cast<float>(layout.box.width), static_cast<float>(layout.box.height), shaped);
  }

  HRESULT CreateBrush(const PaintColor& color, ID2D1SolidColorBrush** brush) const {
    return target_->CreateSolidColorBrush(ToColor(color), brush);
  }

  HRESULT PaintBackground(const TextPaint& paint, const PixelBox& area) const {
    const bool rounded = paint.corner_radius > 0;
    target_->Clear(ToColor(rounded ? PaintColor{} : paint.background));
    if (!rounded) return S_OK;

    ComPtr<ID2D1SolidColorBrush> brush;
    RETURN_IF_FAILED(CreateBrush(paint.background, brush.Put()));
    const D2D1_RECT_F box = {
        static_cast<float>(area.left / paint.x_scale), static_cast<float>(area.top),
        static_cast<float>(area.right / paint.x_scale), static_cast<float>(area.bottom)};
    const auto radius = static_cast<float>(paint.corner_radius);
    target_->FillRoundedRectangle(D2D1::RoundedRect(box, radius, radius), brush.Get());
    return S_OK;
  }

  HRESULT PaintText(IDWriteTextLayout* shaped, const TextPaint& paint) const {
    const D2D1_POINT_2F origin = {static_cast<float>(paint.x / paint.x_scale),
                                  static_cast<float>(paint.y)};
    ComPtr<ID2D1SolidColorBrush> brush;
    RETURN_IF_FAILED(CreateBrush(paint.color, brush.Put()));
    ComPtr<ID2D1SolidColorBrush> outline_brush;
    ComPtr<IDWriteTextRenderer> renderer;
    if (paint.outline_width <= 0 || FAILED(CreateBrush(paint.outline_color, outline_brush.Put()))) {
      RETURN_IF_FAILED(CreateGlyphRunRenderer(renderer.Put(), target_.Get(), brush.Get()));
    } else {
      RETURN_IF_FAILED(CreateOutlineTextRenderer(renderer.Put(), shapes_.Get(), target_.Get(),
                                                 outline_brush.Get(), brush.Get(),
                                                 static_cast<float>(paint.outline_width)));
    }
    return shaped->Draw(nullptr, renderer.Get(), origin.x, origin.y);
  }

  ApartmentUse apartment_;  // First, so that it is released after the objects that need it.
  ComPtr<IDWriteFactory> writer_;
  ComPtr<IDWriteFontCollection> fonts_;
  ComPtr<ID2D1Factory> shapes_;
  ComPtr<IWICBitmap> canvas_;
  ComPtr<ID2D1RenderTarget> target_;
  bool painted_ = false;  // Until then, every call holds the lock of first uses.
};

}  // namespace

HRESULT TextPainter::Create(std::unique_ptr<TextPainter>* painter) {
  auto started = std::make_unique<Direct2DPainter>();
  if (FAILED(started->Start())) return E_UNEXPECTED;
  *painter = std::move(started);
  return S_OK;
}

}  // namespace verdiq
