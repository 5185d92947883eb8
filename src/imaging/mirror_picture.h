// Mirrors a picture of any format in place.
#pragma once

#include "imaging/described_picture.h"
#include "imaging/intermediate_picture.h"

namespace verdiq {

enum class Mirror { kNone, kLeftRight, kTopBottom, kBoth };

// The fields of an interlaced picture stay in their own rows. v210 mirrors left and right by way of
// eight bits, in `memory`. `kNoConverter` for a format whose pixels cannot be told apart.
HRESULT MirrorInPlace(const Picture& picture, Mirror mirror, PictureScratch& memory);

}  // namespace verdiq
