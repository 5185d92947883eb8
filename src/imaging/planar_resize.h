// Resizes a picture into one of any format: RGB as it is, and all else as three 8-bit planes.
#pragma once

#include "imaging/intermediate_picture.h"
#include "primitives/interpolation.h"
#include "primitives/resize.h"

namespace verdiq {

// What resizing keeps from picture to picture. One thread uses it at a time.
struct PlanarScratch {
  PictureScratch source;
  PictureScratch target;
  Resizer main;  // For luma, or for RGB.
  Resizer chroma;
};

// Fills the whole target with the whole source, as one progressive picture. `kNoConverter` when
// either format cannot be converted.
HRESULT ResizeThroughPlanes(PlanarScratch& scratch, const ConstPictureView& source,
                            const PictureView& target, Interpolation interpolation);

}  // namespace verdiq
