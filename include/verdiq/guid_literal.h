// Lets an identifier be written the way the registry shows it. Needs `GUID`: include com.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace verdiq {

// From "4F366000-473F-4AD5-A5C2-428FE0C8E03E". Any other character fails to compile.
consteval GUID MakeGuid(const char (&text)[37]) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  const auto hex = [&](int first, int count) {
    uint32_t value = 0;
    for (int i = first; i < first + count; ++i) {
      if (kDigits.find(text[i]) == std::string_view::npos) throw "not a hexadecimal digit";
      value = value * 16 + static_cast<uint32_t>(kDigits.find(text[i]));
    }
    return value;
  };
  GUID guid{hex(0, 8), static_cast<uint16_t>(hex(9, 4)), static_cast<uint16_t>(hex(14, 4)), {}};
  for (int i = 0; i < 8; ++i) {
    guid.Data4[i] = static_cast<uint8_t>(hex((i < 2 ? 19 : 20) + 2 * i, 2));
  }
  return guid;
}

}  // namespace verdiq
