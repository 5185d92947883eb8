#include "primitives/orient.h"

#include <algorithm>

#include "primitives/orient_kernels.h"

namespace verdiq {
namespace {

// A transposition walks one of its planes by columns. In tiles of this many pixels a side, each
// cache line of that plane is used up before it is dropped.
constexpr int kTileSize = 64;

void Transpose(ConstPlane source, Plane target, int pixel_bytes) {
  const OrientKernels& kernels = OrientKernelsFor();
  for (int x = 0; x < source.width; x += kTileSize) {
    for (int y = 0; y < source.height; y += kTileSize) {
      const int columns = std::min(kTileSize, source.width - x);
      const int rows = std::min(kTileSize, source.height - y);
      kernels.transpose(source.Cut(x, y, columns, rows, pixel_bytes),
                        target.Cut(y, x, rows, columns, pixel_bytes), pixel_bytes);
    }
  }
}

}  // namespace

void TurnPlane(ConstPlane source, Plane target, int pixel_bytes, Turn turn) {
  if (turn == Turn::kRight) {
    Transpose(source.Flipped(), target, pixel_bytes);
  } else {
    Transpose(source, target.Flipped(), pixel_bytes);
  }
}

void MirrorLeftRight(Plane plane, int row_bytes, const MirrorUnit& unit) {
  const OrientKernels& kernels = OrientKernelsFor();
  for (int y = 0; y < plane.height; ++y) kernels.mirror_row(plane.Row(y), row_bytes, unit);
}

void MirrorTopBottom(Plane plane, int row_bytes) {
  for (int y = 0; y < plane.height / 2; ++y) {
    std::swap_ranges(plane.Row(y), plane.Row(y) + row_bytes, plane.Row(plane.height - 1 - y));
  }
}

}  // namespace verdiq
