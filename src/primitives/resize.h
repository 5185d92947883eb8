// Resizes a plane with a separable filter, aligned on pixel centres.
#pragma once

#include <cstdint>
#include <vector>

#include "primitives/interpolation.h"
#include "primitives/plane.h"
#include "primitives/resize_kernels.h"

namespace verdiq {

// Keeps its weights and its one row of scratch, so only a change of sizes or filter allocates. One
// thread uses it at a time.
class Resizer {
 public:
  // Pixels have 1, 3 or 4 `channels` of one byte. The planes do not overlap; when either is empty,
  // nothing is written.
  void Resize(ConstPlane source, Plane target, int channels, Interpolation interpolation);

 private:
  struct Geometry {
    int source_width, source_height, target_width, target_height, channels;
    Interpolation interpolation;

    bool operator==(const Geometry&) const = default;
  };

  void Prepare(const Geometry& geometry);

  Geometry geometry_ = {};
  ResizeFilter rows_;
  ColumnFilter columns_;
  std::vector<int16_t> blended_row_;
};

}  // namespace verdiq
