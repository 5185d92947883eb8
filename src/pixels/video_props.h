// Completing, comparing and measuring the record that describes a picture.
#pragma once

#include <cstdint>

#include "verdiq/frame_records.h"

namespace verdiq {

// Completes the props from their named format, or names the format that they match, and raises
// the row bytes of a packed picture to what its width needs. Values that are set win over the
// format's unless `fill` is given, which also settles an open interlace and pixel format.
// Returns the video format, or `eQVF_Custom` when the props name one that does not exist.
eQVideoFormat NormalizeVidProps(Q_VID_PROPS& props, bool fill = false);

// A copy completed by `NormalizeVidProps`.
Q_VID_PROPS NormalizedVidProps(Q_VID_PROPS props);

// Whether the props give row bytes that are too short for a row of their width. Completing them
// would raise the row bytes, and the picture would be read beyond the memory that they describe.
bool HasShortRows(const Q_VID_PROPS& props);

// The props as the picture's memory is addressed, with nothing else changed.
Q_VID_PROPS WithCompleteLayout(Q_VID_PROPS props);

// The props of a new picture that shows the same in another pixel format: rows top-down and no
// longer than they need to be.
Q_VID_PROPS VidPropsInFormat(const Q_VID_PROPS& props, eQFCC format);

// `requested` with its gaps (format, size, row bytes, interlace, aspect, rate, scale type) filled
// from `reference`.
Q_VID_PROPS ResolveVidPropsDefaults(Q_VID_PROPS requested, const Q_VID_PROPS& reference);

// Whether the props name a format or give a size, row bytes and a pixel format. `PictureExtent`
// says whether they also make sense.
bool IsVideoPropsValid(const Q_VID_PROPS& props);

enum class PropsMatch {
  kWhole,  // Everything that says how the picture is shown; not the row bytes.
  kSize,
  kSizeAndFormat,
  kSizeFormatAndRowBytes,
};

bool VideoPropsEqual(const Q_VID_PROPS& a, const Q_VID_PROPS& b,
                     PropsMatch strictness = PropsMatch::kWhole);

// Whether the last row of the picture comes first in memory.
bool IsBottomUp(const Q_VID_PROPS& props);

// 1 when the upper field comes first, -1 when the lower one does, 0 for a progressive picture.
int VidPropsFieldOrder(const Q_VID_PROPS& props);

// The shape of the whole picture as displayed, and of one of its pixels.
double VidPropsAspectRatio(const Q_VID_PROPS& props);
double PixelAspectRatio(const Q_VID_PROPS& props);

// Sets the display aspect to |x| : |y| in lowest terms, both at least 1; where those terms do not
// fit the 16-bit fields, to the nearest ratio whose terms do. A shape has no sign: the sign of a
// height tells only of the row order.
void SetAspect(Q_VID_PROPS& props, int64_t x, int64_t y);

// `RowBytesForWidth` and `PixelsPerRow` of a packed picture; 0 for any other.
int32_t VidPropsRowBytes(const Q_VID_PROPS& props);
int32_t VidPropsPixelsPerRow(const Q_VID_PROPS& props);

// The bytes of a buffer for the picture; 0 when that would not fit 31 bits.
int32_t VideoBufferSize(const Q_VID_PROPS& props);

}  // namespace verdiq
