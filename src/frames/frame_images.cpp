// A frame's picture as an image file or a bitmap.
#include "frames/frame.h"
#include "frames/image_file.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/bitmap_handle.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// Turns a frame's picture into a bitmap handle or an image file. Both ways start with
// GetPixelFormat, which returns kEmpty for a frame without a picture, and then take the pixels
// directly or through an ARGB32 clone, depending on the format. The FrameVideo methods work under
// the shared lock, and the QV methods wait for asynchronous work before they call them.
HRESULT GetPixelFormat(IQFrame_I& frame, eQFCC* format) {
  Q_AV_PROPS props{};
  int32_t picture_size = 0;
  RETURN_IF_FAILED(frame.FrameInfoGet(nullptr, &props, &picture_size, nullptr));
  *format = props.vidProps.fccType;
  return picture_size > 0 ? S_OK : kEmpty;
}

HRESULT GetPictureAsArgb(IQFrame_I& frame, FramePicture* picture) {
  ComPtr<IQFrame> clone;
  RETURN_IF_FAILED(frame.FrameClone(clone.Put(), eQFC_VideoRef, eQFCC_ARGB32));
  return GetFramePicture(clone.Get(), PictureAccess::kRead, picture);
}

}  // namespace

HRESULT CCoQFrame2::FrameVideoGetHbitmap(int64_t* bitmap) noexcept try {
  if (!bitmap) return E_POINTER;
  *bitmap = 0;
  const SharedGuard guard(frame_lock_);
  eQFCC format = eQFCC_Default;
  RETURN_IF_FAILED(GetPixelFormat(*this, &format));
  if (format == eQFCC_RGB8) return E_UNEXPECTED;  // A frame has no palette to show it with.

  FramePicture picture;
  // Packed 10-bit formats go through ARGB32 here as well, though FrameVideoSaveToFile passes every
  // RGB format on as it is.
  const bool fits_bitmap = IsRGBPixelFormat(format) && !Is10BitPacked(format);
  RETURN_IF_FAILED(fits_bitmap ? GetPicture(PictureAccess::kRead, &picture)
                               : GetPictureAsArgb(*this, &picture));
  Raster copy;
  RETURN_IF_FAILED(CopyToRaster(picture.view, &copy));
  return CreateHBitmap(copy, bitmap);
} catch (...) {
  return CaughtResult();
}

HRESULT CCoQFrame2::FrameVideoSaveToFile(BSTR path) noexcept try {
  const SharedGuard guard(frame_lock_);
  eQFCC format = eQFCC_Default;
  RETURN_IF_FAILED(GetPixelFormat(*this, &format));
  // Tested after the picture, so a frame without one gives kEmpty even if the path is empty too.
  if (TextOf(path).empty()) return E_INVALIDARG;

  FramePicture picture;
  RETURN_IF_FAILED(IsRGBPixelFormat(format) ? GetPicture(PictureAccess::kRead, &picture)
                                            : GetPictureAsArgb(*this, &picture));
  // The row order comes from the props of the picture being saved, which after a conversion are
  // the clone's and not this frame's.
  const BmpRowOrder stored =
      IsBottomUp(picture.props) ? BmpRowOrder::kBottomUp : BmpRowOrder::kTopDown;
  return SaveImageFile(picture.view, stored, TextOf(path));
} catch (...) {
  return CaughtResult();
}

HRESULT CCoQFrame2::QVVideoGetHbitmap(int32_t* bitmap) noexcept {
  if (!bitmap) return E_POINTER;
  QVWaitAsync();
  // Windows handles have only 32 significant bits, so the narrowing below keeps the whole handle.
  int64_t handle = 0;
  const HRESULT result = FrameVideoGetHbitmap(&handle);
  *bitmap = static_cast<int32_t>(handle);
  return result;
}

HRESULT CCoQFrame2::QVVideoSaveToFile(BSTR path) noexcept {
  QVWaitAsync();
  return FrameVideoSaveToFile(path);
}

}  // namespace verdiq
