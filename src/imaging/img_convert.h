// The high-quality converter: pixel format, size and field structure of a picture in one call.
#pragma once

#include "imaging/convert_context.h"
#include "imaging/dyn_scale.h"
#include "pixels/picture_view.h"
#include "primitives/interpolation.h"

namespace verdiq {

// Fills the whole target with the whole source. With `fields` the source is interlaced, and `mode`
// says what becomes of its fields. `sharpening` runs from -50, the softest, to 50. `kNoConverter`
// when either format cannot be converted.
HRESULT Img_Convert(ConvertContext& context, const ConstPictureView& source,
                    const PictureView& target, bool fields, Interpolation interpolation,
                    int sharpening, ScaleMode mode);

}  // namespace verdiq
