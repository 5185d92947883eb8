// The filters that a resize can use.
#pragma once

#include <cstdint>

namespace verdiq {

// The values are ordered by cost, and the conversion routes compare them.
enum class Interpolation : int32_t {
  kNearest = 1,
  kLinear = 2,
  kCubic = 4,          // The cubic polynomial through four samples.
  kBSpline = 5,        // Two-parameter cubic, B = 1, C = 0: soft, never rings.
  kCatmullRom = 6,     // B = 0, C = 1/2: sharp.
  kB05C03 = 7,         // B = 1/2, C = 3/10: between the two.
  kSuperSampling = 8,  // The mean of the area that a target pixel covers.
  kLanczos = 16,       // Three lobes.
};

}  // namespace verdiq
