// Fitting one picture into another of a different shape: bars, cropping or centring.
#pragma once

#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// The part of the source that is shown, and the part of the target that shows it.
struct ConvertRects {
  RECT source;
  RECT target;
};

// The rectangles for the scale type of the source, or else of the target, or else for one chosen
// from their shapes. Both props must describe a picture. Each rectangle is centred in its picture,
// starts on an even row and column, and is not empty.
ConvertRects LetterboxRects(const Q_VID_PROPS& source, const Q_VID_PROPS& target);

// Whether two HD pictures differ so little in width and pixel shape that centring one in the other
// looks better than scaling it.
bool IsCloseEnoughToCentre(const Q_VID_PROPS& source, const Q_VID_PROPS& target);

// Cropping for a narrower source that is hardly taller than the target, else bars.
eQScaleType CropOrLetterbox(const Q_VID_PROPS& source, const Q_VID_PROPS& target);

}  // namespace verdiq
