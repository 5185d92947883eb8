#include "platform/bitmap_handle.h"

#include <windows.h>

#include <cstdlib>

namespace verdiq {
namespace {

constexpr int kRasterBits = 32;

class ScreenContext {
 public:
  ScreenContext() = default;
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;
  ~ScreenContext() { ReleaseDC(nullptr, context_); }

  HDC get() const { return context_; }

 private:
  HDC context_ = GetDC(nullptr);
};

BITMAPINFO Describe(const Raster& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width();
  info.bmiHeader.biHeight = -picture.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kRasterBits;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

HRESULT CreateHBitmap(const Raster& picture, int64_t* handle) {
  const BITMAPINFO info = Describe(picture);
  *handle = ToAddress(CreateDIBitmap(ScreenContext().get(), &info.bmiHeader, CBM_INIT,
                                     picture.RowBytes(0), &info, DIB_RGB_COLORS));
  return *handle ? S_OK : E_UNEXPECTED;
}

HRESULT ReadHBitmap(int64_t handle, Raster* picture, int* bits_per_pixel) {
  const auto bitmap = reinterpret_cast<HBITMAP>(handle);
  BITMAP shape{};
  if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectW(bitmap, sizeof(shape), &shape)) {
    return E_INVALIDARG;
  }
  if (!Raster::IsValidSize(shape.bmWidth, std::abs(shape.bmHeight))) return E_OUTOFMEMORY;
  *picture = Raster(shape.bmWidth, std::abs(shape.bmHeight));
  BITMAPINFO info = Describe(*picture);
  if (!GetDIBits(ScreenContext().get(), bitmap, 0, picture->height(), picture->RowBytes(0), &info,
                 DIB_RGB_COLORS)) {
    return E_FAIL;
  }
  *bits_per_pixel = shape.bmBitsPixel;
  if (shape.bmBitsPixel == kRasterBits) {
    picture->alpha = AlphaKind::kPremultiplied;
  } else {
    for (Bgra& pixel : picture->Pixels()) pixel.alpha = kOpaqueAlpha;
  }
  return S_OK;
}

}  // namespace verdiq
