// The named video formats: their sizes and rates, and finding the one that matches a picture.
#pragma once

#include "verdiq/frame_records.h"

namespace verdiq {

// Everything that a named format says about a picture. Without a pixel format, standard
// definition is UYVY and all else HDYC. A value that names no format has size and rate 0.
Q_VID_PROPS VidPropsFromVideoFormat(eQVideoFormat format, eQFCC pixel_format);

eQInterlace VideoFormatInterlace(eQVideoFormat format);

// The stereo layout in a format's upper bits.
eQ3DFormat VideoFormat3DFlags(eQVideoFormat format);

// Whether a layout holds two views, side by side or one above the other.
bool IsStereoLayout(eQ3DFormat layout);

// The format with the picture's size, rate and interlace, or `eQVF_Custom`. A picture may include
// the lines of its vertical blanking.
eQVideoFormat DetectVideoFormat(const Q_VID_PROPS& props);

// Whether two frame rates mean the same, as 29.97 and 30000/1001 do.
bool RatesMatch(double a, double b);

}  // namespace verdiq
