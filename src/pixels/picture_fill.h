// Filling a picture with one colour, which has red in byte 0 and alpha in byte 3.
#pragma once

#include <cstdint>

#include "pixels/picture_view.h"

namespace verdiq {

inline constexpr uint32_t kBlack = 0;

// Covers the picture with the colour at an opacity of 0 to 1. S_FALSE when that is too low to
// change anything; E_INVALIDARG when there is no picture. A format that has no way to hold a
// colour, such as RGB8, is left as it is.
HRESULT FillPictureColor(const Q_VID_PROPS& props, void* picture, uint32_t color, double opacity);

// Sets every pixel of the view to the colour, with the same exception.
void FillImageSolid(const PictureView& view, uint32_t color);

}  // namespace verdiq
