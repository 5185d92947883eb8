// Pictures of four-byte pixels between RGB and the other two colour models of a key.
#pragma once

#include "primitives/plane.h"

namespace verdiq {

// Each converts as much as both planes have, and leaves the target's fourth bytes as they are. The
// target may be the source.

// B, G, R to hue (255 is the full circle), lightness and saturation, and back.
void RGBToHLS_Image(ConstPlane source, Plane target);
void HLSToRGB_Image(ConstPlane source, Plane target);

// To full-range Y, U, V and back. Both take byte 0 for red, although an RGB32 picture has blue
// there: the values of stored YUV keys are measured that way.
void RGBToYUV_Image(ConstPlane source, Plane target);
void YUVToRGB_Image(ConstPlane source, Plane target);

}  // namespace verdiq
