// Arithmetic on sizes that come from outside and may be anything.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace verdiq {

inline constexpr int64_t kLargestSize = std::numeric_limits<int32_t>::max();

// For a value that is not negative.
constexpr int64_t DivideRoundingUp(int64_t value, int64_t divisor) {
  return (value + divisor - 1) / divisor;
}

// Sizes cross the interfaces as 32-bit values, so a larger one describes nothing.
constexpr int32_t SizeOrZero(int64_t size) {
  return size < 0 || size > kLargestSize ? 0 : static_cast<int32_t>(size);
}

// The absolute value; that of the lowest integer, which has none, is the highest.
constexpr int32_t Magnitude(int32_t value) {
  return static_cast<int32_t>(std::min(value < 0 ? -int64_t{value} : value, kLargestSize));
}

// `magnitude` with the sign of `sign`.
constexpr int32_t WithSignOf(int32_t sign, int32_t magnitude) {
  return sign < 0 ? -magnitude : magnitude;
}

}  // namespace verdiq
