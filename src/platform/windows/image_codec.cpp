// Image files through GDI+.
#include "platform/image_codec.h"

// clang-format off: GDI+ needs COM's declarations before its own.
#include <gdiplus.h>
#include <ole2.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>

#include "platform/palette.h"
#include "platform/windows/tiff_samples.h"
#include "verdiq/com_ptr.h"

namespace verdiq {
namespace {

// GDI+ is never shut down, so its library is pinned: its background thread would outlive the code
// that it runs if the library went with this module.
HRESULT StartGdiPlus() {
  static const bool started = [] {
    HMODULE library = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"gdiplus.dll", &library);
    const Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started ? S_OK : E_UNEXPECTED;
}

HRESULT ToResult(Gdiplus::Status status) { return status == Gdiplus::Ok ? S_OK : E_FAIL; }

std::wstring_view MimeType(ImageCodec codec) {
  switch (codec) {
    case ImageCodec::kJpeg:
      return L"image/jpeg";
    case ImageCodec::kTiff:
      return L"image/tiff";
    case ImageCodec::kGif:
      return L"image/gif";
    case ImageCodec::kPng:
      break;
  }
  return L"image/png";
}

std::optional<CLSID> GetEncoderClsid(std::wstring_view mime_type) {
  UINT count = 0;
  UINT bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok) return std::nullopt;
  // The records are followed by the texts that they point to.
  std::vector<Gdiplus::ImageCodecInfo> encoders(bytes / sizeof(Gdiplus::ImageCodecInfo) + 1);
  if (Gdiplus::GetImageEncoders(count, bytes, encoders.data()) != Gdiplus::Ok) return std::nullopt;
  for (const Gdiplus::ImageCodecInfo& encoder : std::span(encoders).first(count)) {
    if (encoder.MimeType == mime_type) return encoder.Clsid;
  }
  return std::nullopt;
}

HRESULT Rewind(IStream* stream) { return stream->Seek({}, STREAM_SEEK_SET, nullptr); }

HRESULT Save(Gdiplus::Bitmap* bitmap, const CLSID& encoder, std::vector<uint8_t>* file) {
  ComPtr<IStream> stream;
  RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
  RETURN_IF_FAILED(ToResult(bitmap->Save(stream.Get(), &encoder, nullptr)));
  STATSTG status{};
  RETURN_IF_FAILED(stream->Stat(&status, STATFLAG_NONAME));
  RETURN_IF_FAILED(Rewind(stream.Get()));
  file->resize(status.cbSize.LowPart);
  return stream->Read(file->data(), status.cbSize.LowPart, nullptr);
}

// Wine's encoder leaves out the block that names a GIF's transparent colour. Its place is in front
// of the image, behind the screen's description and palette.
void DeclareTransparency(uint8_t index, std::vector<uint8_t>* file) {
  constexpr size_t kScreenFlags = 10;
  constexpr size_t kScreenEnd = 13;
  constexpr uint8_t kHasPalette = 0x80;
  const size_t next = kScreenEnd + (file->at(kScreenFlags) & kHasPalette ? 3 * kPaletteSize : 0);
  if (file->at(next) != ',') return;
  const uint8_t control_block[] = {'!', 0xF9, 4, /*transparent*/ 1, 0, 0, index, 0};
  file->insert(file->begin() + next, std::begin(control_block), std::end(control_block));
}

// Given full colour, GDI+ dithers to a fixed palette and drops the transparency.
HRESULT SaveWithPalette(const Raster& picture, const CLSID& encoder, std::vector<uint8_t>* file) {
  const IndexedPicture indexed = ReduceToPalette(picture);
  const int stride = (picture.width() + 3) & ~3;
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * picture.height());
  for (size_t y = 0; y < static_cast<size_t>(picture.height()); ++y) {
    std::copy_n(&indexed.indices[y * picture.width()], picture.width(), &rows[y * stride]);
  }
  // A ColorPalette: its flags, its count and its entries.
  std::vector<UINT> palette = {indexed.transparent_index ? UINT{Gdiplus::PaletteFlagsHasAlpha} : 0U,
                               kPaletteSize};
  for (const Bgra color : indexed.palette) palette.push_back(std::bit_cast<UINT>(color));

  Gdiplus::Bitmap bitmap(picture.width(), picture.height(), stride, PixelFormat8bppIndexed,
                         rows.data());
  RETURN_IF_FAILED(
      ToResult(bitmap.SetPalette(reinterpret_cast<Gdiplus::ColorPalette*>(palette.data()))));
  RETURN_IF_FAILED(Save(&bitmap, encoder, file));
  if (indexed.transparent_index) DeclareTransparency(*indexed.transparent_index, file);
  return S_OK;
}

}  // namespace

// GDI+ finds the codec by itself.
HRESULT DecodeImage(ImageCodec codec, std::span<const uint8_t> file, Raster* picture) {
  if (codec == ImageCodec::kTiff && HasBigEndianDeepSamples(file)) return E_FAIL;
  RETURN_IF_FAILED(StartGdiPlus());
  ComPtr<IStream> stream;
  RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()));
  RETURN_IF_FAILED(stream->Write(file.data(), static_cast<ULONG>(file.size()), nullptr));
  RETURN_IF_FAILED(Rewind(stream.Get()));

  Gdiplus::Bitmap bitmap(stream.Get(), /*useEmbeddedColorManagement=*/FALSE);
  RETURN_IF_FAILED(ToResult(bitmap.GetLastStatus()));
  if (!picture->HasSize(bitmap.GetWidth(), bitmap.GetHeight())) return E_FAIL;

  const Gdiplus::Rect whole(0, 0, picture->width(), picture->height());
  Gdiplus::BitmapData target{};
  target.Width = picture->width();
  target.Height = picture->height();
  target.Stride = picture->row_bytes();
  target.PixelFormat = PixelFormat32bppARGB;
  target.Scan0 = picture->RowBytes(0);
  const UINT mode = Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf;
  RETURN_IF_FAILED(ToResult(bitmap.LockBits(&whole, mode, PixelFormat32bppARGB, &target)));
  picture->alpha = AlphaKind::kStraight;
  return ToResult(bitmap.UnlockBits(&target));
}

HRESULT EncodeImage(ImageCodec codec, const Raster& picture, std::vector<uint8_t>* file) {
  RETURN_IF_FAILED(StartGdiPlus());
  const std::optional<CLSID> encoder = GetEncoderClsid(MimeType(codec));
  if (!encoder) return kNotSupported;
  if (codec == ImageCodec::kGif) return SaveWithPalette(picture, *encoder, file);

  const bool opaque = picture.alpha == AlphaKind::kOpaque;
  Gdiplus::Bitmap bitmap(picture.width(), picture.height(), picture.row_bytes(),
                         opaque ? PixelFormat32bppRGB : PixelFormat32bppARGB,
                         const_cast<uint8_t*>(picture.RowBytes(0)));
  return Save(&bitmap, *encoder, file);
}

// GDI+ paints what a scan lost and reports success, and it says nothing of coded data that stops
// short, so nothing shows that such a file is whole.
HRESULT DecodeJpegWithoutEnd(std::span<const uint8_t> /*file*/, Raster* /*picture*/) {
  return E_FAIL;
}

}  // namespace verdiq
