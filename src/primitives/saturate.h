// Storing a computed sample in a byte.
#pragma once

#include <algorithm>
#include <cstdint>

namespace verdiq {

constexpr uint8_t SaturateByte(int64_t value) {
  return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

}  // namespace verdiq
