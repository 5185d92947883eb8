// The four codec libraries behind DecodeImage and EncodeImage, and the memory files that their
// callbacks read and write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/raster.h"

namespace verdiq {

bool DecodePng(std::span<const uint8_t> file, Raster* picture);
bool DecodeJpeg(std::span<const uint8_t> file, Raster* picture);
bool DecodeTiff(std::span<const uint8_t> file, Raster* picture);
bool DecodeGif(std::span<const uint8_t> file, Raster* picture);

bool EncodePng(const Raster& picture, std::vector<uint8_t>* file);
bool EncodeJpeg(const Raster& picture, std::vector<uint8_t>* file);
bool EncodeTiff(const Raster& picture, std::vector<uint8_t>* file);
bool EncodeGif(const Raster& picture, std::vector<uint8_t>* file);

// Moves up to `count` bytes from the front of `unread` to `target` and returns their number.
size_t TakeBytes(std::span<const uint8_t>* unread, void* target, size_t count) noexcept;

// Writes at `offset`, growing the file as needed. Lack of memory is a result here, because an
// exception must not pass through a C library.
bool PutBytes(std::vector<uint8_t>* file, size_t offset, const void* bytes, size_t count) noexcept;

}  // namespace verdiq
