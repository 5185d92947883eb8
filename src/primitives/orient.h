// Mirrors a plane and turns it a quarter turn. Pixels only move; none changes its value.
#pragma once

#include <array>
#include <cstdint>

#include "primitives/plane.h"

namespace verdiq {

enum class Turn { kRight, kLeft };  // Right is clockwise, with row 0 at the top.

// The target is as wide as the source is high, and the reverse. Pixels have 1, 3 or 4 bytes.
void TurnPlane(ConstPlane source, Plane target, int pixel_bytes, Turn turn);

// The run of 1 to 4 bytes that moves as a whole when a row is mirrored, and from which of them
// each comes afterwards: a 4:2:2 pair must exchange its two lumas.
struct MirrorUnit {
  int bytes;
  std::array<uint8_t, 4> order = {0, 1, 2, 3};
};

// Both work in place on the first `row_bytes` of each row.
void MirrorLeftRight(Plane plane, int row_bytes, const MirrorUnit& unit);
void MirrorTopBottom(Plane plane, int row_bytes);

}  // namespace verdiq
