// Describing a rectangle or a field of a picture as a picture of its own.
#pragma once

#include <cstdint>

#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// A part of a picture, which lies in the same memory.
struct PicturePart {
  Q_VID_PROPS props;
  int32_t offset;  // From the first stored byte of the whole to that of the part.
};

inline constexpr int kNoField = -1;

// The rectangle, clipped to the picture and shrunk to what its format and fields can address. With
// `field` 1 or 2, only the rows of the first or second field in time. A planar picture, whose
// props cannot describe a part, and props that describe no picture come back unchanged.
PicturePart CutVidProps(const Q_VID_PROPS& props, const RECT& rect, int field = kNoField);

// The pixels that `CutVidProps` picks, as displayed: `height` rows that lie `row_step` apart.
struct CutArea {
  int left = 0, top = 0, width = 0, height = 0;
  int row_step = 1;
};
CutArea LocateCut(const Q_VID_PROPS& props, const RECT& rect, int field = kNoField);

// The first (0) or second (1) field in time, as a progressive picture of half the height.
PicturePart FieldVidProps(const Q_VID_PROPS& props, int index);

}  // namespace verdiq
