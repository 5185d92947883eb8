// One key as the matte kernel sees it: an ellipsoid in colour space and the ramp around it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace verdiq {

// A colour's excess is how far it lies outside the ellipsoid: its weighted squared distance from
// the centre, less that of the surface. Its alpha grows with the root of the excess.
struct KeyEllipsoid {
  // `colour` and `radii` hold a byte for each of the pixel's bytes 0 to 2. Alpha reaches 255 about
  // `smooth` beyond the surface. Every value of the arguments is valid.
  KeyEllipsoid(uint32_t colour, uint32_t radii, int32_t smooth);

  // Gives the alphas below `low` as 0, and of the others those above `high` as 255, which spares
  // the kernel their square roots.
  void CutRamp(int low, int high);

  int32_t Excess(const uint8_t* pixel) const;
  uint8_t Alpha(int32_t excess) const;

  std::array<int32_t, 3> centre{};
  std::array<int32_t, 3> weights{};  // Of 14 bits, so that three products add up within 31.
  int32_t surface = 0;
  float ramp = 0;  // The root of the excess for one step of alpha.
  int32_t last_transparent = 0;
  int32_t last_translucent = std::numeric_limits<int32_t>::max();
};

}  // namespace verdiq
