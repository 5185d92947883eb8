// Colours as text. A colour value has red in its low byte, then green, blue and alpha.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace verdiq {

// Reads a name ("Red"), "#RGB", "#RRGGBB" or "#AARRGGBB", each with an optional alpha as a level or
// a fraction: "Red(128)", "Red(0.5)". "Default" and unreadable text give `default_color`.
uint32_t ParseColor(std::u16string_view text, uint32_t default_color = 0);

// Whether the text gives a colour of its own, whatever the default.
inline bool IsColorText(std::u16string_view text) {
  return ParseColor(text, 0) == ParseColor(text, 0xFFFFFFFF);
}

// The colour's name or "#RRGGBB", with "(alpha)" behind it unless it is opaque.
std::u16string ColorToText(uint32_t color);

}  // namespace verdiq
