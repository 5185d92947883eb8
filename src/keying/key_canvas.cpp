#include "keying/key_canvas.h"

#include "pixels/convert_pixels.h"
#include "pixels/video_props.h"
#include "verdiq/results.h"

namespace verdiq {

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
  KeyCanvas rows = {picture, keyed.EveryNthRow(first, step), finished.EveryNthRow(first, step)};
  rows.picture.planes[0] = picture.planes[0].EveryNthRow(first, step);
  rows.picture.height = rows.picture.planes[0].height;
  return rows;
}

PictureView KeyCanvas::Rows(int first, int count) const {
  return CutView(picture, {0, first, picture.width, first + count});
}

bool KeyCanvas::HasFourBytePixels() const {
  return picture.format == eQFCC_ARGB32 || picture.format == eQFCC_RGB32;
}

}  // namespace verdiq
