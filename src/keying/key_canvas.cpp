#include "keying/key_canvas.h"

#include "pixels/convert_pixels.h"
#include "pixels/convert_view.h"
#include "pixels/video_props.h"
#include "verdiq/results.h"

namespace verdiq {
namespace {

// The same rows of the picture, which has one plane, and of its mattes.
template <class RowsOf>
KeyCanvas Select(KeyCanvas canvas, RowsOf rows_of) {
  for (Plane* plane : {&canvas.picture.planes[0], &canvas.keyed, &canvas.finished}) {
    if (plane->data) *plane = rows_of(*plane);
  }
  if (ConstPlane& plane = canvas.source.planes[0]; plane.data) plane = rows_of(plane);
  canvas.source.height = canvas.picture.height = canvas.picture.planes[0].height;
  return canvas;
}

}  // namespace

HRESULT KeyCanvas::Open(uint8_t* pixels, uint8_t* matte, const Q_VID_PROPS& props) {
  if (!HasPixelConverter(props.fccType)) return kNoConverter;
  // The size is the one given, even where a named format would complete it to a larger one.
  Q_VID_PROPS stored = props;
  stored.eVideoFormat = eQVF_Custom;
  const std::optional<PictureView> view = ViewPicture(stored, pixels);
  if (!view) return E_INVALIDARG;
  picture = *view;
  if (matte) {
    finished = {matte, VidPropsPixelsPerRow(NormalizedVidProps(stored)), picture.width,
                picture.height};
    if (IsBottomUp(stored)) finished = finished.Flipped();
  }
  return S_OK;
}

KeyCanvas KeyCanvas::EveryNthRow(int first, int step) const {
  return Select(*this, [=](auto plane) { return plane.EveryNthRow(first, step); });
}

KeyCanvas KeyCanvas::Rows(int first, int count) const {
  return Select(*this, [=](auto plane) { return plane.Rows(first, count); });
}

void KeyCanvas::FetchRow(int y) const {
  if (!source.planes[0].data) return;
  const KeyCanvas row = Rows(y, 1);
  ConvertView(Relabelled(row.source, picture.format), row.picture);
}

bool KeyCanvas::HasFourBytePixels() const {
  return picture.format == eQFCC_ARGB32 || picture.format == eQFCC_RGB32;
}

}  // namespace verdiq
