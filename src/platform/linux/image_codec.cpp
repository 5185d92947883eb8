/*
 * Chooses the decoder and encoder of an image format and turns their bool results into S_OK or
 * E_FAIL. TakeBytes and PutBytes move bytes for the codecs' library callbacks: one takes from the
 * front of a span that shrinks, the other writes into a vector that grows.
 */
#include "platform/image_codec.h"

#include <algorithm>
#include <exception>

#include "platform/linux/codecs.h"

namespace verdiq {
namespace {

struct CodecFunctions {
  bool (*decode)(std::span<const uint8_t>, Raster*);
  bool (*encode)(const Raster&, std::vector<uint8_t>*);
};

CodecFunctions FunctionsOf(ImageCodec codec) {
  switch (codec) {
    case ImageCodec::kJpeg:
      return {DecodeJpeg, EncodeJpeg};
    case ImageCodec::kTiff:
      return {DecodeTiff, EncodeTiff};
    case ImageCodec::kGif:
      return {DecodeGif, EncodeGif};
    case ImageCodec::kPng:
      break;
  }
  return {DecodePng, EncodePng};
}

}  // namespace

HRESULT DecodeImage(ImageCodec codec, std::span<const uint8_t> file, Raster* picture) {
  return FunctionsOf(codec).decode(file, picture) ? S_OK : E_FAIL;
}

HRESULT EncodeImage(ImageCodec codec, const Raster& picture, std::vector<uint8_t>* file) {
  file->clear();
  return FunctionsOf(codec).encode(picture, file) ? S_OK : E_FAIL;
}

// At the end of the data this returns less than was asked for, so the caller must compare: with 3
// bytes left, a request for 8 copies 3 and returns 3.
size_t TakeBytes(std::span<const uint8_t>* unread, void* target, size_t count) noexcept {
  count = std::min(count, unread->size());
  std::copy_n(unread->begin(), count, static_cast<uint8_t*>(target));
  *unread = unread->subspan(count);
  return count;
}

bool PutBytes(std::vector<uint8_t>* file, size_t offset, const void* bytes, size_t count) noexcept {
  try {
    file->resize(std::max(file->size(), offset + count));
  } catch (const std::exception&) {
    return false;
  }
  std::copy_n(static_cast<const uint8_t*>(bytes), count, file->data() + offset);
  return true;
}

}  // namespace verdiq
