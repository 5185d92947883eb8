// The keyer's arithmetic without any of its speed: whole planes, one pass after the other.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "verdiq/key_records.h"

namespace verdiq::reference {

template <class T>
struct Grid {
  Grid(int grid_width, int grid_height, T value = {})
      : width(grid_width), height(grid_height), cells(width * height, value) {}

  T& At(int x, int y) { return cells[y * width + x]; }
  const T& At(int x, int y) const { return cells[y * width + x]; }
  bool operator==(const Grid&) const = default;

  int width;
  int height;
  std::vector<T> cells;
};

using Pixel = std::array<uint8_t, 4>;
using Picture = Grid<Pixel>;  // B, G, R, A.
using Matte = Grid<uint8_t>;

Pixel ToHls(Pixel pixel);
Pixel ToYuv(Pixel pixel);

// The keyed picture, with straight alpha. `fields` is 1 or 2.
Picture Keyed(Picture picture, const CHROMA_KEY_RAW& key, int fields);

Picture Premultiplied(Picture picture);

}  // namespace verdiq::reference
