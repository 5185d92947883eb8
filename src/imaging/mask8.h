// The mask of an overlay: one byte a pixel, from 0 (not drawn) to 255 (opaque).
#pragma once

#include "pixels/picture_view.h"

namespace verdiq {

// Fills `mask` with the alpha of an ARGB32 picture, the grey of an RGB one or the luma of a YUV
// one, stretched to the mask's size. `kNoMaskForFormat` for a source that is none of ARGB32, RGB32,
// RGB24, YUY2, UYVY, HDYC and the planar formats.
HRESULT BuildMask8(const ConstPictureView& source, const Plane& mask);

}  // namespace verdiq
