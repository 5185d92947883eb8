#include "foundation/names.h"

#include <array>

#include "platform/unicode.h"

namespace verdiq {
namespace {

using Lanes = std::array<uint64_t, 3>;

void Mix(Lanes& lanes) {
  constexpr int kShifts[][3] = {{43, 9, 8}, {38, 23, 5}, {35, 49, 11}, {12, 18, 22}};
  auto& [a, b, c] = lanes;
  for (const auto& shifts : kShifts) {
    a = (a - b - c) ^ (c >> shifts[0]);
    b = (b - c - a) ^ (a << shifts[1]);
    c = (c - a - b) ^ (b >> shifts[2]);
  }
}

}  // namespace

int FindStringIndex(std::u16string_view text, std::span<const std::u16string_view> options) {
  for (size_t i = 0; i < options.size(); ++i) {
    if (EqualsIgnoreCase(text, options[i])) return static_cast<int>(i);
  }
  return -1;
}

uint64_t NameHash64(std::u16string_view name) {
  constexpr uint64_t kLowerCaseBit = 0x20;
  constexpr size_t kLaneBytes = sizeof(uint64_t);
  Lanes lanes = {0xA518C95D1B2E3917, 0x9E3779B9A6C517EB, 0x6A81C43A71D2E082};
  size_t filled = 0;
  for (const char16_t unit : name) {
    const uint64_t byte = (unit & 0xFFU) | kLowerCaseBit;
    lanes[filled / kLaneBytes] += byte << (8 * (filled % kLaneBytes));
    if (++filled == sizeof(lanes)) {
      Mix(lanes);
      filled = 0;
    }
  }
  Mix(lanes);
  return lanes[2];
}

}  // namespace verdiq
