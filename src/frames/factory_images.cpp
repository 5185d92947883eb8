// Frames from image files, colour names and bitmaps.
#include <optional>
#include <vector>

#include "foundation/colors.h"
#include "foundation/props.h"
#include "frames/frame_factory.h"
#include "frames/hand_out.h"
#include "frames/image_file.h"
#include "pixels/convert_pixels.h"
#include "pixels/picture_fill.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/bitmap_handle.h"
#include "platform/file.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

eQFCC WantedFormat(const XMLNodePtr& props, eQFCC own_format) {
  const std::optional<PropValue> name = FindPropValue(props, u"pixel_format");
  return name ? static_cast<eQFCC>(name->AsPixelFormat()) : own_format;
}

// The colour that stands in the place of a file's name. A missing "01.png" is none, although it
// starts like a number.
std::optional<uint32_t> ColorInsteadOfFile(std::u16string_view path) {
  const bool has_folder = path.find_first_of(u"/\\") != std::u16string_view::npos;
  if (path.empty() || has_folder || HasImageExtension(path) || FileExists(path)) {
    return std::nullopt;
  }
  // Text that is no colour gives the default.
  const uint32_t color = ParseColor(path, 0);
  return color == ParseColor(path, UINT32_MAX) ? std::optional(color) : std::nullopt;
}

HRESULT CreateSolidFrame(IQFrames& factory, uint32_t color, IQFrame** frame, BSTR props) {
  Q_VID_PROPS video{};
  video.eVideoFormat = eQVF_NTSC;
  video.fccType = WantedFormat(ParseProps(TextOf(props)), eQFCC_ARGB32);
  NormalizeVidProps(video);
  std::vector<uint8_t> pixels(VideoBufferSize(video));
  if (pixels.empty()) return kInvalidMedia;
  RETURN_IF_FAILED(FillPictureColor(video, pixels.data(), color, /*opacity=*/1));
  return factory.FramesCreate(&video, ToAddress(pixels.data()), frame, props);
}

HRESULT CreateFrameOf(IQFrames& factory, const Raster& picture, eQFCC own_format, IQFrame** frame,
                      BSTR props) {
  const XMLNodePtr options = ParseProps(TextOf(props));
  const Q_VID_PROPS loaded = VidPropsOfRaster(picture);
  Q_VID_PROPS wanted = VidPropsInFormat(loaded, WantedFormat(options, own_format));
  if (IsRGBPixelFormat(wanted.fccType) && GetPropBool(options, u"bottom-top")) {
    wanted.nHeight = picture.height();
  }
  if (wanted.fccType == loaded.fccType && wanted.nHeight == loaded.nHeight) {
    return factory.FramesCreate(&loaded, ToAddress(picture.RowBytes(0)), frame, props);
  }
  if (!HasPixelConverter(wanted.fccType)) return kNoConverter;
  std::vector<uint8_t> converted(VideoBufferSize(wanted));
  RETURN_IF_FAILED(ConvertPixels(picture.RowBytes(0), converted.data(), loaded, wanted));
  return factory.FramesCreate(&wanted, ToAddress(converted.data()), frame, props);
}

}  // namespace

HRESULT CCoQVFactory_I::FramesCreateFromFile(BSTR path, IQFrame** frame, BSTR props) noexcept {
  return HandOutAs<IQFrame>(frame, [&](IQFrame** made) {
    if (const std::optional<uint32_t> color = ColorInsteadOfFile(TextOf(path))) {
      return CreateSolidFrame(*this, *color, made, props);
    }
    Raster picture;
    RETURN_IF_FAILED(LoadImageFile(TextOf(path), &picture));
    return CreateFrameOf(*this, picture, eQFCC_ARGB32, made, props);
  });
}

HRESULT CCoQVFactory_I::FramesCreateFromMemory(int64_t bitmap, IQFrame** frame,
                                               BSTR props) noexcept {
  return HandOutAs<IQFrame>(frame, [&](IQFrame** made) {
    Raster picture;
    int bits_per_pixel = 0;
    RETURN_IF_FAILED(ReadHBitmap(bitmap, &picture, &bits_per_pixel));
    // What GDI draws into a 32-bit bitmap leaves its fourth bytes at 0.
    if (picture.alpha == AlphaKind::kPremultiplied) SettleGuessedAlpha(&picture);
    const bool is_rgb24 = bits_per_pixel == BitsPerPixel(eQFCC_RGB24);
    return CreateFrameOf(*this, picture, is_rgb24 ? eQFCC_RGB24 : eQFCC_ARGB32, made, props);
  });
}

HRESULT CCoQVFactory_I::QVCreateFromFile(BSTR path, IQVFrame** frame, BSTR props) noexcept {
  return HandOutAs<IQFrame>(
      frame, [&](IQFrame** made) { return FramesCreateFromFile(path, made, props); });
}

HRESULT CCoQVFactory_I::QVCreateFromMemory(int64_t bitmap, IQVFrame** frame, BSTR props) noexcept {
  return HandOutAs<IQFrame>(
      frame, [&](IQFrame** made) { return FramesCreateFromMemory(bitmap, made, props); });
}

}  // namespace verdiq
