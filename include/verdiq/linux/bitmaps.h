// Linux has no GDI, so libverdiq_com keeps the bitmaps that FramesCreateFromMemory takes and
// FrameVideoGetHbitmap hands out. Any thread may call these functions.
//
// A bitmap has 24 bits a pixel (blue, green, red) or 32 (and premultiplied alpha). Its rows run
// from the top, each padded to a multiple of four bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "verdiq/com.h"

struct MemoryBitmapInfo {
  int32_t width;
  int32_t height;
  int32_t bits_per_pixel;
  int32_t row_bytes;
};

#pragma GCC visibility push(default)
extern "C" {

// The handle of a new bitmap with a copy of `rows`. 0 for another depth, for a size below 1, and
// when memory is short.
int32_t CreateMemoryBitmap(int32_t width, int32_t height, int32_t bits_per_pixel, const void* rows);

// Fills `info` and `rows`, each optional. False when the handle names no bitmap, or when `rows` is
// given and its `size` is less than row_bytes x height.
BOOL ReadMemoryBitmap(int64_t bitmap, MemoryBitmapInfo* info, void* rows, size_t size);

// False when the handle names no bitmap.
BOOL DeleteMemoryBitmap(int64_t bitmap);

}  // extern "C"
#pragma GCC visibility pop
