// Converts one picture into another, minding stereo layouts and the lines of NTSC.
#pragma once

#include "imaging/convert_state.h"
#include "imaging/described_picture.h"

namespace verdiq {

// Both props are complete. Each view of a stereo target gets the same view of a stereo source, or
// the whole of another; any other target gets a stereo source's left or upper view.
HRESULT ConvertPicture(FrameConvertState& state, ConstPicture source, Picture target, int quality);

}  // namespace verdiq
