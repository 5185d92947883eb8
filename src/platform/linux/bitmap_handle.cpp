#include "platform/bitmap_handle.h"

#include <vector>

#include "platform/rgb_layout.h"
#include "verdiq/linux/bitmaps.h"

namespace verdiq {

HRESULT CreateHBitmap(const Raster& picture, int64_t* handle) {
  *handle = CreateMemoryBitmap(picture.width(), picture.height(), kArgb32Layout.bits_per_pixel,
                               picture.RowBytes(0));
  return *handle ? S_OK : E_UNEXPECTED;
}

HRESULT ReadHBitmap(int64_t handle, Raster* picture, int* bits_per_pixel) {
  MemoryBitmapInfo info{};
  if (!ReadMemoryBitmap(handle, &info, nullptr, 0)) return E_INVALIDARG;
  if (!Raster::IsValidSize(info.width, info.height)) return E_OUTOFMEMORY;
  const size_t row_bytes = info.row_bytes;
  std::vector<uint8_t> rows(row_bytes * info.height);
  if (!ReadMemoryBitmap(handle, nullptr, rows.data(), rows.size())) return E_INVALIDARG;

  const bool has_alpha = info.bits_per_pixel == kArgb32Layout.bits_per_pixel;
  *picture = Raster(info.width, info.height);
  picture->alpha = has_alpha ? AlphaKind::kPremultiplied : AlphaKind::kOpaque;
  for (int y = 0; y < info.height; ++y) {
    UnpackRgbRow(has_alpha ? kArgb32Layout : kRgb24Layout, &rows[y * row_bytes], picture->Row(y));
  }
  *bits_per_pixel = info.bits_per_pixel;
  return S_OK;
}

}  // namespace verdiq
