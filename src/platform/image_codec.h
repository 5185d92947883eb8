// The system's codecs for compressed image files. They work on bytes in memory, print nothing and
// answer damaged input with a result code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/raster.h"
#include "platform/result.h"

namespace verdiq {

enum class ImageCodec { kPng, kJpeg, kTiff, kGif };

// What GDI+ uses when it is given no parameters; both systems write the same kind of file.
inline constexpr int kJpegQuality = 75;

// Decodes the first picture of `file` without colour management, and says in `picture->alpha` what
// its fourth bytes are. The caller has sized `picture`, so no header decides what is allocated: a
// file of another size is damaged, and a damaged file gives E_FAIL.
HRESULT DecodeImage(ImageCodec codec, std::span<const uint8_t> file, Raster* picture);

// Decodes a JPEG file that ends without its end marker after the coded data of a scan, and answers
// E_FAIL unless the decoder shows that this scan lost none of it.
HRESULT DecodeJpegWithoutEnd(std::span<const uint8_t> file, Raster* picture);

// Encodes an opaque picture or one with straight alpha. JPEG drops alpha, GIF keeps one bit of it.
HRESULT EncodeImage(ImageCodec codec, const Raster& picture, std::vector<uint8_t>* file);

}  // namespace verdiq
