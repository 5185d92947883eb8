// The converter between the common packed formats: RGB32, ARGB32, RGB24, UYVY, HDYC, YUY2, v210.
#pragma once

#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// Whether the format is one of these.
bool HasPixelConverter(eQFCC format);

// Converts as much as both pictures have. Pictures of opposite field order meet with a shift of
// one row, and between RGB32 and ARGB32 the fourth byte travels unchanged. `kNoConverter` for any
// other format; E_FAIL from RGB to v210 and for props that describe no picture.
HRESULT ConvertPixels(const void* source, void* target, const Q_VID_PROPS& source_props,
                      const Q_VID_PROPS& target_props);

}  // namespace verdiq
