// Turns a picture of any format a quarter turn.
#pragma once

#include "imaging/described_picture.h"
#include "imaging/intermediate_picture.h"
#include "primitives/orient.h"
#include "primitives/resize.h"

namespace verdiq {

// What turning keeps from picture to picture.
struct RotateScratch {
  PictureScratch source;
  PictureScratch upright;  // One plane, resized to the shape that it must have before the turn.
  Resizer resizer;
};

// The props of a turned picture, whose rows are in the same order as the source's.
Q_VID_PROPS TurnedVidProps(const Q_VID_PROPS& props);

// The format in which a picture is turned: RGB as whole pixels, and YUV as planes.
WorkingFormat TurningFormat(const ConstPicture& picture);

// The target has the source's `TurningFormat` and its transposed size. Right is clockwise as
// displayed. Each field of an interlaced picture is turned into the same field of the target.
HRESULT RotatePicture(RotateScratch& scratch, const ConstPicture& source, const PictureView& target,
                      Turn turn);

}  // namespace verdiq
