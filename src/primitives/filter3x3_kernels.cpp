/*
 * Computes the four filters one pixel at a time: `FilterInterior` gathers the nine neighbours in
 * row order and hands them to a lambda, whose result becomes the target byte. The vector kernels
 * fall back on this table for planes too small for them, so both must give the same bytes.
 * `CopyBorder` writes just the pixels that the filters leave out.
 */
#include "primitives/filter3x3_kernels.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace verdiq {
namespace {

using Neighbourhood = std::array<uint8_t, 9>;

template <typename Filter>
void FilterInterior(ConstPlane source, Plane target, Filter filter) {
  // A plane under 3 pixels wide or high has no interior, so nothing is written.
  for (int y = 1; y + 1 < source.height; ++y) {
    const uint8_t* above = source.Row(y - 1);
    const uint8_t* row = source.Row(y);
    const uint8_t* below = source.Row(y + 1);
    for (int x = 1; x + 1 < source.width; ++x) {
      const Neighbourhood around = {above[x - 1], above[x],     above[x + 1], row[x - 1],  row[x],
                                    row[x + 1],   below[x - 1], below[x],     below[x + 1]};
      target.Row(y)[x] = static_cast<uint8_t>(filter(around, x, y));
    }
  }
}

void Erode(ConstPlane source, Plane target) {
  FilterInterior(source, target, [](const Neighbourhood& around, int, int) {
    return *std::min_element(around.begin(), around.end());
  });
}

void Dilate(ConstPlane source, Plane target) {
  FilterInterior(source, target, [](const Neighbourhood& around, int, int) {
    return *std::max_element(around.begin(), around.end());
  });
}

void MeanUpTo(ConstPlane source, ConstPlane ceiling, Plane target) {
  FilterInterior(source, target, [ceiling](const Neighbourhood& around, int x, int y) {
    const int sum = std::accumulate(around.begin(), around.end(), 0);
    // Nine bytes of 255 sum to 2295, and 2295 * 455 >> 12 is 254.
    return std::min<int>(sum * kNinth >> kNinthBits, ceiling.Row(y)[x]);
  });
}

void Gauss(ConstPlane source, Plane target) {
  static constexpr Neighbourhood kWeights = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  FilterInterior(source, target, [](const Neighbourhood& around, int, int) {
    return std::inner_product(around.begin(), around.end(), kWeights.begin(), 0) / 16;
  });
}

}  // namespace

// `Erode`, `Dilate` and `Gauss` share one signature, so the compiler would not notice a swap here.
const Filter3x3Kernels kScalarFilter3x3Kernels = {Erode, Dilate, MeanUpTo, Gauss};

void CopyBorder(ConstPlane source, Plane target) {
  const int right = source.width - 1;
  const int bottom = source.height - 1;
  std::copy_n(source.Row(0), source.width, target.Row(0));
  for (int y = 1; y < bottom; ++y) {
    target.Row(y)[0] = source.Row(y)[0];
    target.Row(y)[right] = source.Row(y)[right];
  }
  // In a plane of one row this copies the first row again, which changes nothing.
  std::copy_n(source.Row(bottom), source.width, target.Row(bottom));
}

}  // namespace verdiq
