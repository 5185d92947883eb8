// Changing a picture's pixel format at its own size.
#pragma once

#include "pixels/picture_view.h"

namespace verdiq {

// The formats that `ConvertView` reads and writes: ARGB32, RGB32, RGB24, r210, the four packed
// 4:2:2 formats, v210, I420, YV12, NV12 and planar 4:2:2.
bool IsConvertible(eQFCC format);

// Converts as much as both pictures have, from their top left corners, and allocates nothing.
// Between RGB and YUV the matrix is that of the YUV side; from YUV to YUV the samples keep their
// values. A source without alpha gives an opaque ARGB32 picture. `kNoConverter` for other formats.
HRESULT ConvertView(const ConstPictureView& source, const PictureView& target);

// The same for an interlaced picture, whose fields must not share their 4:2:0 chroma.
HRESULT ConvertInterlacedView(const ConstPictureView& source, const PictureView& target);

// The view under `format` where that is only another name for its own, and otherwise as it is. A
// conversion then leaves the bytes alone, even the fourth from RGB32 to ARGB32.
ConstPictureView Relabelled(ConstPictureView view, eQFCC format);

}  // namespace verdiq
