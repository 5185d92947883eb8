/*
 * Converts between two raw buffers described by props. Both sets of props are normalized and
 * checked before the buffers are viewed, then the common area is converted and its rows are
 * shifted to match the field order.
 */
#include "pixels/convert_pixels.h"

#include <algorithm>

#include "pixels/convert_view.h"
#include "pixels/field_shift.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "verdiq/results.h"

namespace verdiq {

bool HasPixelConverter(eQFCC format) {
  return IsRgb32(format) || format == eQFCC_RGB24 || format == eQFCC_UYVY || format == eQFCC_HDYC ||
         format == eQFCC_YUY2 || format == eQFCC_v210;
}

HRESULT ConvertPixels(const void* source, void* target, const Q_VID_PROPS& source_props,
                      const Q_VID_PROPS& target_props) {
  if (!source || !target) return E_POINTER;
  const Q_VID_PROPS from = NormalizedVidProps(source_props);
  const Q_VID_PROPS to = NormalizedVidProps(target_props);
  if (!HasPixelConverter(from.fccType) || !HasPixelConverter(to.fccType)) return kNoConverter;
  if (IsRGBPixelFormat(from.fccType) && to.fccType == eQFCC_v210) return E_FAIL;

  const std::optional<ConstPictureView> in = ViewPicture(from, source);
  const std::optional<PictureView> out = ViewPicture(to, target);
  if (!in || !out) return E_FAIL;

  // Conversion and shift both get this cut view, so neither is handed target rows beyond the
  // common height.
  const PictureView written =
      CutView(*out, {0, 0, std::min(in->width, out->width), std::min(in->height, out->height)});
  // Without the new label, RGB32 to ARGB32 would not count as a plain copy and would lose its
  // fourth byte.
  const HRESULT result = ConvertView(Relabelled(*in, written.format), written);
  ShiftRows(written, FieldShift(source_props, target_props));
  return result;
}

}  // namespace verdiq
