/*
 * Converts a picture one stereo view at a time. The source is first brought to a format that can
 * be divided, and the target is written through such a format too. Each pair of views then passes
 * through line matching to ConvertFrameScaled. These nested steps use separate scratch pairs of
 * the state, so an inner step does not overwrite the copy that an outer one still reads.
 */
#include "imaging/convert_picture.h"

#include "imaging/broadcast_lines.h"
#include "imaging/convert_frame.h"
#include "imaging/intermediate_picture.h"
#include "pixels/pixel_format.h"
#include "pixels/video_format.h"

namespace verdiq {
namespace {

// View 0 is the left or upper one. A picture that is not stereo is both of its views.
RECT StereoRect(const ConstPicture& picture, int index) {
  const RECT whole = {0, 0, picture.view.width, picture.view.height};
  if (!IsStereoLayout(picture.props.e3DFormat)) return whole;
  const eQFCC format = picture.props.fccType;
  RECT rect = whole;
  // Pixels that share their chroma stay together.
  if ((picture.props.e3DFormat & eQ3D_SideBySide) != 0) {
    // With paired pixels a width of 1918 is divided at 1918 / 2 / 2 * 2 = 958, so the views are
    // 958 and 960 wide.
    const int unit = IsRGBPixelFormat(format) ? 1 : 2;
    (index == 0 ? rect.right : rect.left) = whole.right / 2 / unit * unit;
  } else {
    const int unit = IsPlanar420(format) ? 2 : 1;
    (index == 0 ? rect.bottom : rect.top) = whole.bottom / 2 / unit * unit;
  }
  // A width of 3 in paired pixels puts the edge at 0. The first view would be empty and becomes
  // the whole, which the second already is.
  const bool too_small_to_divide = rect.right == 0 || rect.bottom == 0;
  return too_small_to_divide ? whole : rect;
}

template <class Byte>
BasicPicture<Byte> StereoView(const BasicPicture<Byte>& picture, int index) {
  if (!IsStereoLayout(picture.props.e3DFormat)) return picture;
  BasicPicture<Byte> view = CutPicture(picture, StereoRect(picture, index));
  // Otherwise StateAspect would still reckon with two views in what is now one.
  view.props.e3DFormat = eQ3D_None;
  return view;
}

WorkingFormat FormatToDivide(const ConstPicture& picture) {
  return FormatToCut(picture.view, StereoRect(picture, 1), HasFields(picture));
}

HRESULT ConvertOneView(FrameConvertState& state, const ConstPicture& source, const Picture& target,
                       int quality) {
  const auto convert = [&](const ConstPicture& from, const Picture& to) {
    return ConvertFrameScaled(state, {from.view, to.view, from.props, to.props}, quality);
  };
  // The PAL range is not passed, so it gets no line matching here.
  return MatchBroadcastLines({kNtscLines}, source, target, state.matched_lines, convert);
}

}  // namespace

HRESULT ConvertPicture(FrameConvertState& state, ConstPicture source, Picture target, int quality) {
  // The view may now point into scratch memory, while the props go on naming the format that the
  // picture came in.
  RETURN_IF_FAILED(BringToFormat(source.view, FormatToDivide(source), state.stereo_views.source));
  const int views = IsStereoLayout(target.props.e3DFormat) ? 2 : 1;
  const auto write = [&](const PictureView& whole) {
    for (int i = 0; i < views; ++i) {
      RETURN_IF_FAILED(ConvertOneView(state, StereoView(source, i),
                                      StereoView(Picture{whole, target.props}, i), quality));
    }
    return S_OK;
  };
  return WriteThroughFormat(target.view, FormatToDivide(target), state.stereo_views.target, write);
}

}  // namespace verdiq
