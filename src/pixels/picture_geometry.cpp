/*
 * Describes a part of a picture by new props and a byte offset, without touching any pixels.
 * LocateCut works in rows and columns as displayed, and SelectRows turns such rows into a stored
 * position, a height and a stride for both CutVidProps and FieldVidProps. A field is the same
 * memory read with twice the stride. The layout is completed first, because offsets are computed
 * from nRowBytes.
 */
#include "pixels/picture_geometry.h"

#include <algorithm>
#include <cmath>

#include "pixels/int_math.h"
#include "pixels/picture_view.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

struct Span {
  int32_t first;
  int32_t count;
};

// The part of [begin, end) inside [0, limit) that starts and ends on the given multiples.
Span ClipSpan(int32_t begin, int32_t end, int32_t limit, int begin_unit, int end_unit) {
  // The start moves up and the end moves down, so the span never leaves the rectangle. For v210
  // columns, 4 to 15 becomes 6 to 14: the start must be the first pixel of a group to have a byte
  // address, while the end may lie inside one.
  const int64_t first = DivideRoundingUp(std::clamp(begin, 0, limit), begin_unit) * begin_unit;
  const int64_t last = std::clamp(end, 0, limit) / end_unit * end_unit;
  if (first >= last) return {0, 0};
  return {static_cast<int32_t>(first), static_cast<int32_t>(last - first)};
}

Span ClipColumns(const Q_VID_PROPS& props, const RECT& rect) {
  const int pair = IsRGBPixelFormat(props.fccType) ? 1 : 2;
  const int group = props.fccType == eQFCC_v210 ? kV210GroupPixels : pair;
  return ClipSpan(rect.left, rect.right, props.nWidth, group, pair);
}

// The props of `rows.count` rows that lie `step` apart, and where the first stored of them is.
PicturePart SelectRows(const Q_VID_PROPS& props, Span rows, int step) {
  const int64_t last = rows.first + int64_t{step} * (rows.count - 1);
  // In a bottom-up picture the last row displayed is the first one stored. Of 8 rows, the
  // displayed rows 2 and 4 are stored as 5 and 3, so the part starts at 8 - 1 - 4 = 3.
  const int64_t first_stored = IsBottomUp(props) ? props.nHeight - 1 - last : rows.first;
  PicturePart part = {props, rows.count > 0 ? SizeOrZero(first_stored * props.nRowBytes) : 0};
  part.props.eVideoFormat = eQVF_Custom;
  // Keeping the sign keeps the row direction of the whole.
  part.props.nHeight = WithSignOf(props.nHeight, rows.count);
  part.props.nRowBytes = SizeOrZero(int64_t{step} * props.nRowBytes);
  return part;
}

}  // namespace

CutArea LocateCut(const Q_VID_PROPS& props, const RECT& rect, int field) {
  if (PictureExtent(props) == 0) return {};
  const Q_VID_PROPS whole = WithCompleteLayout(props);
  const int order = VidPropsFieldOrder(whole);
  const bool one_field = field >= 1;

  // An even top row keeps the fields of the part in the order of the whole.
  const int row_unit = order != 0 || one_field ? 2 : 1;
  Span rows = ClipSpan(rect.top, rect.bottom, Magnitude(whole.nHeight), row_unit, row_unit);
  if (one_field) {
    // Order 1 puts the upper row first in time, -1 the lower. A rectangle from row 3 to 11 has
    // been shrunk to rows 4 to 10; with order 1 its second field is rows 5, 7 and 9.
    const bool lower = (field == 1 && order == -1) || (field == 2 && order == 1);
    rows = {rows.first + (lower ? 1 : 0), rows.count / 2};
  }
  const Span columns = ClipColumns(whole, rect);
  return {columns.first, rows.first, columns.count, rows.count, one_field ? 2 : 1};
}

PicturePart CutVidProps(const Q_VID_PROPS& props, const RECT& rect, int field) {
  if (!IsVideoPropsValid(props) || PictureExtent(props) == 0) return {props, 0};
  if (IsPlanarPixelFormat(props.fccType)) return {props, 0};
  const Q_VID_PROPS whole = WithCompleteLayout(props);
  const CutArea area = LocateCut(props, rect, field);

  PicturePart part = SelectRows(whole, {area.top, area.height}, area.row_step);
  part.offset += static_cast<int32_t>(UsedRowBytes(whole.fccType, area.left));
  part.props.nWidth = area.width;
  // The aspect ratio copied from the whole belongs to its full size, so a new one is derived from
  // the pixel shape and the size of the part.
  SetAspect(part.props, std::llround(PixelAspectRatio(whole) * area.width), area.height);
  return part;
}

PicturePart FieldVidProps(const Q_VID_PROPS& props, int index) {
  const Q_VID_PROPS whole = WithCompleteLayout(props);
  const bool lower = (index != 0) != (VidPropsFieldOrder(whole) == -1);
  // Halving rounds down: of 5 rows each field gets 2, and the last row is in neither.
  PicturePart part = SelectRows(whole, {lower ? 1 : 0, Magnitude(whole.nHeight) / 2}, 2);
  part.props.eInterlace = eQI_Progressive;
  return part;
}

}  // namespace verdiq
