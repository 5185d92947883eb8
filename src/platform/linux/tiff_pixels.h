// The pixels of an open TIFF file, whatever their layout.
#pragma once

#include <tiffio.h>

#include "platform/raster.h"

namespace verdiq {

// `picture` has the size of the file's picture, and is told what kind of alpha it got.
bool ReadTiffPixels(TIFF* tiff, Raster* picture);

}  // namespace verdiq
