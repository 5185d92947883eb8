/*
 * Keeps props true to a picture whose size changes, and tells whether its fields can be handled
 * apart. StateAspect has to run before WithSize, since it works from the size that the props still
 * hold.
 */
#include "imaging/described_picture.h"

#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_format.h"
#include "pixels/video_props.h"

namespace verdiq {

Q_VID_PROPS WithSize(Q_VID_PROPS props, int width, int height) {
  props.eVideoFormat = eQVF_Custom;
  props.nWidth = width;
  props.nHeight = WithSignOf(props.nHeight, height);
  props.nRowBytes = RowBytesForWidth(props.fccType, width);
  return props;
}

void StateAspect(Q_VID_PROPS& props) {
  if (props.nAspectX > 0 && props.nAspectY > 0) return;
  // The aspect of a stereo picture is that of one view.
  const int64_t views_across = (props.e3DFormat & eQ3D_SideBySide) != 0 ? 2 : 1;
  const int64_t views_down = views_across == 1 && IsStereoLayout(props.e3DFormat) ? 2 : 1;
  // For 1920x1080 side by side this gives 1920:2160, the shape of one 960x1080 view.
  SetAspect(props, props.nWidth * views_down, Magnitude(props.nHeight) * views_across);
}

bool HasFields(const ConstPicture& picture) {
  // Chroma in 4:2:0 has half the rows, so it takes 4 rows of luma to give each field one.
  const int least_height = IsPlanar420(picture.view.format) ? 4 : 2;
  return VidPropsFieldOrder(picture.props) != 0 && picture.view.height >= least_height;
}

}  // namespace verdiq
