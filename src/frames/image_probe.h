// Looks over a compressed image file before a codec sees it. Codecs believe the size in a header,
// and some paint what is missing grey and report success.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_codec.h"

namespace verdiq {

struct ImageFileInfo {
  ImageCodec codec;
  int width;
  int height;
  bool lacks_end_marker;  // A JPEG file that ends after the coded data of a scan.
};

// Finds the codec by the file's signature, whatever the file is called. E_INVALIDARG when it has
// none that we know; E_FAIL when the file is cut short or too short for the size that it claims. A
// JPEG file that ends without its end marker is left to the decoder when its scans finish every
// coefficient of every component and are Huffman coded, so that the decoder can tell whether the
// last scan lost coded data.
HRESULT ProbeImageFile(std::span<const uint8_t> file, ImageFileInfo* info);

// Ends a TIFF file's chain of directories at the first one, by zeroing its word that leads to the
// next: only the first picture is read, and some codecs follow the chain without checking it, into
// whatever bytes it points at. No other byte changes, and other files are left as they are.
void EndTiffChainAtFirstDirectory(std::span<uint8_t> file);

// Drops the ancillary chunks of a PNG file that fail their checksum, as a careful decoder does;
// some decoders use them all the same. Other files are left as they are.
void DropDamagedPngChunks(std::vector<uint8_t>* file);

// Whether a picture of this size may be allocated for a file whose data can unpack to at most
// `pixel_capacity` pixels.
HRESULT CheckClaimedSize(int64_t width, int64_t height, uint64_t pixel_capacity);

}  // namespace verdiq
