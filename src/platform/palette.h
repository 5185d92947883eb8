// Reduces a picture to the 256 colours that a GIF file can hold, the same way on both systems.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/raster.h"

namespace verdiq {

inline constexpr int kPaletteSize = 256;

struct IndexedPicture {
  std::vector<Bgra> palette;  // Always kPaletteSize entries.
  std::optional<uint8_t> transparent_index;
  std::vector<uint8_t> indices;  // One for each pixel, in the picture's order.
};

// A picture with few enough colours keeps them exactly. Pixels less than half opaque become
// transparent and all others opaque.
IndexedPicture ReduceToPalette(const Raster& picture);

}  // namespace verdiq
