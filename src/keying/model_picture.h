// A sample picture in a key's colour model, and the colours that a user picks from it.
#pragma once

#include <cstring>

#include "keying/key_boxes.h"
#include "primitives/plane.h"
#include "verdiq/key_records.h"

namespace verdiq {

inline constexpr int kModelPixelBytes = sizeof(ModelPixel);

inline ModelPixel ModelPixelAt(const uint8_t* row, int x) {
  ModelPixel pixel;
  std::memcpy(pixel.data(), row + ptrdiff_t{x} * kModelPixelBytes, kModelPixelBytes);
  return pixel;
}

// From four-byte RGB pixels, exactly as the keyer converts them. The fourth bytes become 0.
void ConvertToModel(eCK_Type model, ConstPlane rgb, Plane target);

// Back to RGB. The fourth bytes are carried over.
void ConvertFromModel(eCK_Type model, ConstPlane picture, Plane rgb);

// The box of a key that clears every pixel of `rgb`, which is not empty. Of a single pixel it
// reaches ten steps each way.
KeyBox PickColors(eCK_Type model, ConstPlane rgb);

}  // namespace verdiq
