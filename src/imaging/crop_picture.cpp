/*
 * Narrows a picture to a rectangle that its format can be cut at, and corrects its aspect to
 * match. The rectangle is tested before anything changes, so a refused crop leaves the picture as
 * it was.
 */
#include "imaging/crop_picture.h"

#include <algorithm>
#include <cmath>

#include "pixels/picture_geometry.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

RECT InsideMargins(const ConstPicture& picture, const Margins& margins) {
  const int width = picture.view.width;
  const int height = picture.view.height;
  // Right and bottom margins below 0 count as 0, so the request never ends beyond the picture.
  const RECT asked = {margins.left, margins.top, width - std::max(margins.right, 0),
                      height - std::max(margins.bottom, 0)};
  // Every YUV format is cut as finely as plain 4:2:2 can be.
  const bool rgb = IsRGBPixelFormat(picture.props.fccType);
  const CutArea area =
      LocateCut(rgb ? picture.props : VidPropsInFormat(picture.props, eQFCC_UYVY), asked);
  return {area.left, area.top, area.left + area.width, area.top + area.height};
}

}  // namespace

HRESULT CropPicture(ConstPicture& picture, const Margins& margins, PictureScratch& memory) {
  const RECT rect = InsideMargins(picture, margins);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return S_FALSE;
  const WorkingFormat working = FormatToCut(picture.view, rect, HasFields(picture));
  RETURN_IF_FAILED(BringToFormat(picture.view, working, memory));
  // Read before the cut, which changes the size but keeps the aspect of the whole. A 720x480
  // picture shown at 4:3 has a pixel aspect of 8/9; cut to 704 columns it becomes 626:480.
  const double pixel_aspect = PixelAspectRatio(picture.props);
  picture = CutPicture(picture, rect);
  SetAspect(picture.props, std::llround(pixel_aspect * picture.view.width), picture.view.height);
  return S_OK;
}

}  // namespace verdiq
