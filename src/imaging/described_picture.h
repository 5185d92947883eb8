// A picture's pixels together with the props that say how they are shown, and the parts of it.
#pragma once

#include <type_traits>

#include "pixels/picture_view.h"

namespace verdiq {

// The props have the view's size. Their pixel format and the sign of their height tell of the
// picture that the view began as, even when it now shows an intermediate copy.
template <class Byte>
struct BasicPicture {
  BasicPictureView<Byte> view;
  Q_VID_PROPS props;

  operator BasicPicture<const Byte>() const requires(!std::is_const_v<Byte>) {
    return {view, props};
  }
};

using Picture = BasicPicture<uint8_t>;
using ConstPicture = BasicPicture<const uint8_t>;

// The props of a picture of no named format and of another size, in the same row order.
Q_VID_PROPS WithSize(Q_VID_PROPS props, int width, int height);

// Gives props that state no aspect that of square pixels, so that it outlasts a change of size.
void StateAspect(Q_VID_PROPS& props);

// The rectangle must suit `CutView`. The aspect stays that of the whole.
template <class Byte>
BasicPicture<Byte> CutPicture(const BasicPicture<Byte>& picture, const RECT& rect) {
  const BasicPictureView<Byte> view = CutView(picture.view, rect);
  return {view, WithSize(picture.props, view.width, view.height)};
}

// The even (0) or odd (1) rows, as a progressive picture of the same shape as the whole.
template <class Byte>
BasicPicture<Byte> FieldPicture(BasicPicture<Byte> picture, int parity) {
  StateAspect(picture.props);
  picture.props.eInterlace = eQI_Progressive;
  const BasicPictureView<Byte> view = FieldView(picture.view, parity);
  return {view, WithSize(picture.props, view.width, view.height)};
}

// Whether the picture is interlaced and high enough for each field to have rows in every plane.
bool HasFields(const ConstPicture& picture);

}  // namespace verdiq
