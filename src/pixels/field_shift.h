// Changing which field of a picture comes first, by moving it one row.
#pragma once

#include "pixels/picture_view.h"

namespace verdiq {

// The rows by which a picture moves down on its way from the source to the target: 1 or -1 between
// opposite field orders, otherwise 0.
int FieldShift(const Q_VID_PROPS& source, const Q_VID_PROPS& target);

// Moves every plane one row down (1) or up (-1). The row that is left behind keeps its content.
void ShiftRows(const PictureView& view, int shift);

}  // namespace verdiq
