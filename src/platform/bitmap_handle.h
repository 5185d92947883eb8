// Bitmaps that a host passes by handle: GDI's on Windows, those of libverdiq_com on Linux.
#pragma once

#include <cstdint>

#include "platform/raster.h"
#include "platform/result.h"

namespace verdiq {

// A new 32-bit bitmap with the picture's bytes, which the host deletes. Its handle fits 32 bits.
HRESULT CreateHBitmap(const Raster& picture, int64_t* handle);

// A 32-bit bitmap keeps its fourth bytes, as premultiplied alpha; all others are opaque.
// E_INVALIDARG when the handle names no bitmap.
HRESULT ReadHBitmap(int64_t handle, Raster* picture, int* bits_per_pixel);

}  // namespace verdiq
