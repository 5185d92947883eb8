// A picture that is being keyed, with the mattes that belong to its rows.
#pragma once

#include <cstdint>

#include "pixels/picture_view.h"
#include "primitives/plane.h"
#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

struct KeyCanvas {
  // Views the picture, and the caller's matte plane if there is one; `keyed` is left to the caller.
  // kNoConverter for a format that cannot be keyed, E_INVALIDARG for props that are no picture's.
  HRESULT Open(uint8_t* pixels, uint8_t* matte, const Q_VID_PROPS& props);

  // A field, or a band of interleaved rows.
  KeyCanvas EveryNthRow(int first, int step) const;
  KeyCanvas Rows(int first, int count) const;

  bool HasFourBytePixels() const;
  // Brings row `y` in from `source`, if there is one.
  void FetchRow(int y) const;

  PictureView picture;
  ConstPictureView source;  // Packed pixels that are not in `picture` yet. Without data, they are.
  Plane keyed;              // The matte as keys and clamps make it.
  Plane finished;  // The matte after edge pass and inversion. Without data, nobody wants it.
};

}  // namespace verdiq
