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
  const RECT asked = {margins.left, margins.top, width - std::max(margins.right, 0),
                      height - std::max(margins.bottom, 0)};
  // Every YUV format is cut as finely as plain 4:2:2 can be.
  const bool rgb = IsRGBPixelFormat(picture.props.fccType);
  const CutArea area =
      LocateCut(rgb ? picture.props : VidPropsInFormat(picture.props, eQFCC_UYVY), asked);
  return {area.left, area.top, area.left + area.width, area.top + area.height};
}

bool CutsThroughSamples(const ConstPicture& picture, const RECT& rect) {
  if (picture.view.format == eQFCC_v210) return rect.left % kV210GroupPixels != 0;
  const int rows_sharing_chroma = HasFields(picture) ? 4 : 2;
  return IsPlanar420(picture.view.format) && rect.top % rows_sharing_chroma != 0;
}

}  // namespace

HRESULT CropPicture(ConstPicture& picture, const Margins& margins, PictureScratch& memory) {
  const RECT rect = InsideMargins(picture, margins);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return E_INVALIDARG;
  if (CutsThroughSamples(picture, rect)) {
    RETURN_IF_FAILED(
        BringToFormat(picture.view, {kFccY422, picture.view.matrix, HasFields(picture)}, memory));
  }
  const double pixel_aspect = PixelAspectRatio(picture.props);
  picture = CutPicture(picture, rect);
  SetAspect(picture.props, std::max(std::llround(pixel_aspect * picture.view.width), 1LL),
            picture.view.height);
  return S_OK;
}

}  // namespace verdiq
