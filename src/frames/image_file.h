// Pictures from and to image files.
#pragma once

#include <string_view>

#include "frames/bmp_file.h"
#include "pixels/picture_view.h"
#include "platform/raster.h"
#include "platform/result.h"

namespace verdiq {

// Whether the path ends in the extension of an image file.
bool HasImageExtension(std::u16string_view path);

// The file's first picture, premultiplied or opaque. The content says what kind of file it is; only
// a plain 32-bit BMP needs its extension, for its fourth bytes to count as alpha. E_INVALIDARG when
// it is no image file, E_FAIL when it is damaged.
HRESULT LoadImageFile(std::u16string_view path, Raster* picture);

// Writes the kind of file that the extension names, or else a BMP. A ".bmp" file of ARGB32 holds
// the very bytes of the picture, in the row order `stored`. kNotSupported for any format but
// ARGB32, RGB32 and RGB24. After a failure, a file that was there is as it was.
HRESULT SaveImageFile(const ConstPictureView& picture, BmpRowOrder stored,
                      std::u16string_view path);

// A copy of a picture in one of those formats, RGB565 or RGB555; kNotSupported for any other.
HRESULT CopyToRaster(const ConstPictureView& picture, Raster* copy);

// The props of an ARGB32 frame over the raster's bytes.
Q_VID_PROPS VidPropsOfRaster(const Raster& picture);

}  // namespace verdiq
