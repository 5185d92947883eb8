/*
 * Turns and mirrors planes by combining flipped views with the transpose and row kernels. A turn
 * needs no scratch because flipping only changes a view's start and stride; the mirrors exchange
 * bytes in place.
 */
#include "primitives/orient.h"

#include <algorithm>
#include <cstring>

#include "primitives/orient_kernels.h"

namespace verdiq {

void TurnPlane(ConstPlane source, Plane target, int pixel_bytes, Turn turn) {
  // Rows AB and CD, read last row first and transposed, become CA and DB, which is clockwise.
  // Flipping the target instead gives BD and AC.
  if (turn == Turn::kRight) {
    OrientKernelsFor().transpose(source.Flipped(), target, pixel_bytes);
  } else {
    OrientKernelsFor().transpose(source, target.Flipped(), pixel_bytes);
  }
}

void MirrorLeftRight(Plane plane, int row_bytes, const MirrorUnit& unit) {
  const OrientKernels& kernels = OrientKernelsFor();
  for (int y = 0; y < plane.height; ++y) kernels.mirror_row(plane.Row(y), row_bytes, unit);
}

void MirrorTopBottom(Plane plane, int row_bytes) {
  // Block copies through a small buffer are several times as fast as exchanging bytes.
  constexpr int kChunkBytes = 4096;
  uint8_t chunk[kChunkBytes];
  // Halving rounds down, so the middle row of an odd height stays where it is.
  for (int y = 0; y < plane.height / 2; ++y) {
    for (ptrdiff_t x = 0; x < row_bytes; x += kChunkBytes) {
      // The last chunk may be short: 10000 bytes go as 4096, 4096 and 1808.
      const size_t size = std::min<ptrdiff_t>(kChunkBytes, row_bytes - x);
      uint8_t* upper = plane.Row(y) + x;
      uint8_t* lower = plane.Row(plane.height - 1 - y) + x;
      std::memcpy(chunk, upper, size);
      std::memcpy(upper, lower, size);
      std::memcpy(lower, chunk, size);
    }
  }
}

}  // namespace verdiq
