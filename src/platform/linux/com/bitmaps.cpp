// The table of in-memory bitmaps.
#include "verdiq/linux/bitmaps.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct Bitmap {
  MemoryBitmapInfo info;
  std::vector<uint8_t> rows;
};

struct Table {
  // Handles count on, so that a deleted one does not soon name another bitmap.
  int32_t Add(Bitmap bitmap) {
    const std::lock_guard guard(lock);
    do {
      last_handle = last_handle % INT32_MAX + 1;
    } while (bitmaps.contains(last_handle));
    bitmaps.emplace(last_handle, std::move(bitmap));
    return last_handle;
  }

  std::mutex lock;
  std::map<int64_t, Bitmap> bitmaps;
  int32_t last_handle = 0;
};

// Never destroyed: a host's threads may still run while it exits.
Table& TheTable() {
  static Table& table = *new Table;
  return table;
}

}  // namespace

int32_t CreateMemoryBitmap(int32_t width, int32_t height, int32_t bits_per_pixel,
                           const void* rows) try {
  if (!rows || width < 1 || height < 1 || (bits_per_pixel != 24 && bits_per_pixel != 32)) return 0;
  const int64_t row_bytes = (int64_t{width} * bits_per_pixel + 31) / 32 * 4;
  if (row_bytes > INT32_MAX / height) return 0;
  const auto* first = static_cast<const uint8_t*>(rows);
  return TheTable().Add({{width, height, bits_per_pixel, static_cast<int32_t>(row_bytes)},
                         {first, first + row_bytes * height}});
} catch (const std::bad_alloc&) {
  return 0;
}

BOOL ReadMemoryBitmap(int64_t bitmap, MemoryBitmapInfo* info, void* rows, size_t size) {
  Table& table = TheTable();
  const std::lock_guard guard(table.lock);
  const auto found = table.bitmaps.find(bitmap);
  if (found == table.bitmaps.end() || (rows && size < found->second.rows.size())) return false;
  if (info) *info = found->second.info;
  if (rows) std::ranges::copy(found->second.rows, static_cast<uint8_t*>(rows));
  return true;
}

BOOL DeleteMemoryBitmap(int64_t bitmap) {
  Table& table = TheTable();
  const std::lock_guard guard(table.lock);
  return table.bitmaps.erase(bitmap) != 0;
}
