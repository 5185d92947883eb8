/*
 * Turns two field orders into a shift of 1, -1 or 0 rows, which ShiftRows applies in place to
 * every plane, with a correction for chroma that has fewer rows than luma.
 */
#include "pixels/field_shift.h"

#include <cstring>

#include "pixels/video_props.h"

namespace verdiq {

int FieldShift(const Q_VID_PROPS& source, const Q_VID_PROPS& target) {
  const int order = VidPropsFieldOrder(source);
  if (order != -VidPropsFieldOrder(target)) return 0;
  return IsBottomUp(target) ? -order : order;
}

void ShiftRows(const PictureView& view, int shift) {
  if (shift == 0) return;
  for (int i = 0; i < PlaneCount(view.format); ++i) {
    const Plane& plane = view.planes[i];
    const size_t bytes = PlaneRowBytes(view, i);
    for (int n = 1; n < plane.height; ++n) {
      // The walk runs against the shift, so that each row is read before it is overwritten: for 1
      // from the bottom row up to row 1, for -1 from row 0 downwards.
      const int y = shift > 0 ? plane.height - n : n - 1;
      std::memcpy(plane.Row(y), plane.Row(y - shift), bytes);
    }
    // A 4:2:0 chroma row also serves a second luma row, which now belongs to the other field.
    if (plane.height < view.height && plane.height > 2) {
      const int edge = shift > 0 ? 0 : plane.height - 1;
      std::memcpy(plane.Row(edge), plane.Row(edge + 2 * shift), bytes);
    }
  }
}

}  // namespace verdiq
