/*
 * Makes the frame that goes behind a preview from a short text. A text with a file extension is
 * loaded through the frame factory and ignores `like`; otherwise an RGB32 frame is created at the
 * size that BackgroundProps settles on, and is filled with squares or one colour. The drawn frame
 * reaches the caller only once it is complete, so a failure on that path leaves the caller's
 * pointer as it was.
 */
#include "server/background.h"

#include <cstring>

#include "foundation/colors.h"
#include "frames/factory_access.h"
#include "frames/frame_picture.h"
#include "pixels/file_extension.h"
#include "pixels/picture_fill.h"
#include "pixels/video_props.h"
#include "platform/result.h"
#include "platform/unicode.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

constexpr int kSquareSize = 20;
constexpr uint32_t kSquareColors[] = {0xFFC8C8C8, 0xFF505050};

HRESULT LoadFrameFromFile(std::u16string_view path, ComPtr<IQFrame>* frame) {
  IQFrames_I* factory = GetFrameFactory();
  return factory ? factory->FramesCreateFromFile(Bstr(path), frame->Put(), nullptr) : E_UNEXPECTED;
}

// Props are only a label: the size is taken from a frame whose picture was found whole, so that
// one that claims more than it holds cannot make us allocate for what it claims.
Q_VID_PROPS BackgroundProps(IQFrame* like) {
  FramePicture picture;
  if (!like || FAILED(GetFramePicture(like, PictureAccess::kRead, &picture))) {
    picture.props = {};
    picture.props.eVideoFormat = eQVF_HD1080_60i;
    NormalizeVidProps(picture.props, true);
  }
  return VidPropsInFormat(picture.props, eQFCC_RGB32);
}

void DrawChecker(Plane picture) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // At x = 25, y = 5 the sum is 1 + 0, a dark square; at x = 25, y = 25 it is 1 + 1, a light
      // one.
      const uint32_t color = kSquareColors[(x / kSquareSize + y / kSquareSize) % 2];
      std::memcpy(picture.Row(y) + sizeof color * x, &color, sizeof color);
    }
  }
}

}  // namespace

HRESULT MakeBackgroundFrame(std::u16string_view text, IQFrame* like, ComPtr<IQFrame>* background) {
  if (!FindFileExtension(text).empty()) return LoadFrameFromFile(text, background);
  const bool is_checker = EqualsIgnoreCase(text, u"checker");
  // Refused before a frame is allocated, so ParseColor below sees only text that IsColorText
  // accepted.
  if (!is_checker && !IsColorText(text)) return E_INVALIDARG;

  const Q_VID_PROPS props = BackgroundProps(like);
  ComPtr<IQFrame> frame;
  RETURN_IF_FAILED(FactoryCreateFrame(&props, 0, frame.Put(), nullptr));
  FramePicture picture;
  RETURN_IF_FAILED(GetFramePicture(frame.Get(), PictureAccess::kWrite, &picture));
  if (is_checker) {
    DrawChecker(picture.view.planes[0]);
  } else {
    FillImageSolid(picture.view, ParseColor(text));
  }
  *background = frame;
  return S_OK;
}

}  // namespace verdiq
