/*
 * Mirrors a picture within its own memory, columns first and then rows, as asked. Columns change
 * places in units of a few bytes, and the order within a unit keeps each luma and chroma sample in
 * the kind of place its format expects. Formats without such units pass through a planar copy and
 * back.
 */
#include "imaging/mirror_picture.h"

#include <algorithm>

#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "primitives/orient.h"

namespace verdiq {
namespace {

// Y0 Cb Y1 Cr becomes Y1 Cb Y0 Cr: the two lumas change places, while the chroma they share stays
// put.
constexpr MirrorUnit kLumaFirstPair = {4, {2, 1, 0, 3}};
constexpr MirrorUnit kChromaFirstPair = {4, {0, 3, 2, 1}};
constexpr MirrorUnit kCbCrPair = {2};

MirrorUnit MirrorUnitOf(eQFCC format, int plane) {
  if (format == eQFCC_YUY2 || format == eQFCC_YVYU) return kLumaFirstPair;
  if (IsPacked422(format)) return kChromaFirstPair;
  if (format == eQFCC_NV12 && plane == 1) return kCbCrPair;
  return {PlanePixelBytes(format)};
}

HRESULT MirrorColumns(const PictureView& view, PictureScratch& memory) {
  // Neither the groups of v210 nor a pair with a lone last pixel can simply change places.
  const bool lone_pixel =
      !IsRGBPixelFormat(view.format) && IsPackedPixelFormat(view.format) && view.width % 2 != 0;
  const eQFCC format = view.format == eQFCC_v210 || lone_pixel ? kFccY422 : view.format;
  return WriteThroughFormat(view, {format}, memory, [&](const PictureView& working) {
    // `WriteThroughFormat` hands over an unwritten copy, so it must be given the picture before it
    // can be mirrored. The way back into `view` is done there as well.
    if (format != view.format) RETURN_IF_FAILED(ConvertView(view, working));
    for (int i = 0; i < PlaneCount(format); ++i) {
      MirrorLeftRight(working.planes[i], static_cast<int>(PlaneRowBytes(working, i)),
                      MirrorUnitOf(format, i));
    }
    return S_OK;
  });
}

void MirrorRows(const Picture& picture) {
  const bool interlaced = VidPropsFieldOrder(picture.props) != 0;
  for (int i = 0; i < PlaneCount(picture.view.format); ++i) {
    const Plane& plane = picture.view.planes[i];
    // In a bottom-up picture the row kept out below is thus the first of `plane`, not its last.
    const Plane stored = IsBottomUp(picture.props) ? plane.Flipped() : plane;
    const size_t row_bytes = PlaneRowBytes(picture.view, i);
    if (interlaced && stored.height % 2 == 0 && stored.height > 0) {
      // Reversing an even number of rows would exchange the fields, so the last one stays out,
      // and the picture ends in the same row twice.
      MirrorTopBottom(stored.Rows(0, stored.height - 1), static_cast<int>(row_bytes));
      // Six rows 0 to 5 end as 4 3 2 1 0 0. Each row moves by an even distance, so it stays in its
      // field. An odd height needs none of this.
      std::copy_n(stored.Row(stored.height - 2), row_bytes, stored.Row(stored.height - 1));
    } else {
      MirrorTopBottom(stored, static_cast<int>(row_bytes));
    }
  }
}

}  // namespace

HRESULT MirrorInPlace(const Picture& picture, Mirror mirror, PictureScratch& memory) {
  if (mirror == Mirror::kNone) return S_OK;
  if (!IsConvertible(picture.view.format)) return kNoConverter;
  // The columns come first because they can fail, and the rows are then still untouched.
  if (mirror != Mirror::kTopBottom) RETURN_IF_FAILED(MirrorColumns(picture.view, memory));
  if (mirror != Mirror::kLeftRight) MirrorRows(picture);
  return S_OK;
}

}  // namespace verdiq
