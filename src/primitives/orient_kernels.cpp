/*
 * Transposes planes and mirrors rows one pixel or unit at a time. The vector kernels fall back on
 * these for small planes, three-byte pixels and the middle of a row.
 */
#include "primitives/orient_kernels.h"

#include <cstring>

namespace verdiq {
namespace {

template <ptrdiff_t kPixelBytes>
void TransposePixels(ConstPlane source, Plane target) {
  for (int x = 0; x < source.width; ++x) {
    for (int y = 0; y < source.height; ++y) {
      std::memcpy(target.Row(x) + y * kPixelBytes, source.Row(y) + x * kPixelBytes, kPixelBytes);
    }
  }
}

void Transpose(ConstPlane source, Plane target, int pixel_bytes) {
  if (pixel_bytes == 1) return TransposePixels<1>(source, target);
  if (pixel_bytes == 3) return TransposePixels<3>(source, target);
  // Any size other than 1 or 3 is copied as four bytes.
  TransposePixels<4>(source, target);
}

void MirrorRow(uint8_t* row, int row_bytes, const MirrorUnit& unit) {
  // When left equals right, the middle unit is exchanged with itself, which is still needed to
  // reorder its bytes: with order {2, 1, 0, 3}, bytes 1 2 3 4 become 3 2 1 4. Both units are read
  // before either is written.
  for (int left = 0, right = row_bytes - unit.bytes; left <= right;
       left += unit.bytes, right -= unit.bytes) {
    uint8_t from_left[4];
    uint8_t from_right[4];
    for (int i = 0; i < unit.bytes; ++i) {
      from_left[i] = row[left + unit.order[i]];
      from_right[i] = row[right + unit.order[i]];
    }
    for (int i = 0; i < unit.bytes; ++i) {
      row[left + i] = from_right[i];
      row[right + i] = from_left[i];
    }
  }
}

}  // namespace

const OrientKernels kScalarOrientKernels = {Transpose, MirrorRow};

}  // namespace verdiq
