// Cuts margins off a picture of any format.
#pragma once

#include "foundation/value_text.h"
#include "imaging/described_picture.h"
#include "imaging/intermediate_picture.h"

namespace verdiq {

// Margins grow as far as needed to keep YUV pairs whole and fields in order, and the pixels keep
// their shape. The picture stays where it is unless the cut passes through samples that are stored
// together; then it moves to `memory`. Margins that would leave nothing cut nothing: the picture
// stays whole and the result is S_FALSE.
HRESULT CropPicture(ConstPicture& picture, const Margins& margins, PictureScratch& memory);

}  // namespace verdiq
