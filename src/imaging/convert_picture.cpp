#include "imaging/convert_picture.h"

#include "imaging/broadcast_lines.h"
#include "imaging/convert_frame.h"
#include "imaging/intermediate_picture.h"
#include "pixels/pixel_format.h"
#include "pixels/video_format.h"

namespace verdiq {
namespace {

bool IsSideBySide(const Q_VID_PROPS& props) { return (props.e3DFormat & eQ3D_SideBySide) != 0; }

// View 0 is the left or upper one. A picture that is not stereo is both of its views.
template <class Byte>
BasicPicture<Byte> StereoView(const BasicPicture<Byte>& picture, int index) {
  if (!IsStereoLayout(picture.props.e3DFormat)) return picture;
  const eQFCC format = picture.view.format;
  RECT rect = {0, 0, picture.view.width, picture.view.height};
  // Pixels that share their chroma stay together.
  if (IsSideBySide(picture.props)) {
    const int unit = IsRGBPixelFormat(format) ? 1 : 2;
    (index == 0 ? rect.right : rect.left) = picture.view.width / 2 / unit * unit;
  } else {
    const int unit = IsPlanar420(format) ? 2 : 1;
    (index == 0 ? rect.bottom : rect.top) = picture.view.height / 2 / unit * unit;
  }
  if (rect.right == 0 || rect.bottom == 0) return picture;  // Too small to divide.
  BasicPicture<Byte> view = CutPicture(picture, rect);
  view.props.e3DFormat = eQ3D_None;
  return view;
}

// The middle of a v210 row may lie inside a group of pixels.
WorkingFormat DivisibleFormat(const ConstPicture& picture) {
  const eQFCC format = picture.view.format;
  const bool splits_group = format == eQFCC_v210 && IsSideBySide(picture.props) &&
                            picture.view.width % (2 * kV210GroupPixels) != 0;
  return {splits_group ? EightBitFormatFor(format) : format, picture.view.matrix};
}

HRESULT ConvertOneView(FrameConvertState& state, ConstPicture source, Picture target, int quality) {
  MatchBroadcastLines(kNtscLines, source, target);
  return ConvertFrameScaled(state, {source.view, target.view, source.props, target.props}, quality);
}

}  // namespace

HRESULT ConvertPicture(FrameConvertState& state, ConstPicture source, Picture target, int quality) {
  RETURN_IF_FAILED(BringToFormat(source.view, DivisibleFormat(source), state.stereo_source));
  const int views = IsStereoLayout(target.props.e3DFormat) ? 2 : 1;
  return WriteThroughFormat(
      target.view, DivisibleFormat(target), state.stereo_target, [&](const PictureView& whole) {
        for (int i = 0; i < views; ++i) {
          RETURN_IF_FAILED(ConvertOneView(state, StereoView(source, i),
                                          StereoView(Picture{whole, target.props}, i), quality));
        }
        return S_OK;
      });
}

}  // namespace verdiq
