// The text forms of values, as XML files, registry values and props lists hold them.
// No reader fails: text that does not parse gives zero or false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verdiq/com.h"

namespace verdiq {

// True for "true", "yes", "only", "on" and "y" in any case, and for a number above 0.
bool ParseBool(std::u16string_view text);

// "50%" reads as 0.5.
double ParseDouble(std::u16string_view text);
// Six decimals for a negative precision. Of three or more decimals the trailing zeros are dropped,
// all but the one right after the point.
std::u16string FormatDouble(double value, int precision = -1);

enum class SizeUnit : uint32_t { kNone, kPercent, kPixels, kPoints };

struct SizeWithUnit {
  double size = 0;
  SizeUnit unit = SizeUnit::kNone;
};

SizeWithUnit ParseSizeUnit(std::u16string_view text);
std::u16string FormatSizeUnit(const SizeWithUnit& value);

// Takes the first sixteen pairs of hexadecimal digits, whatever stands between them.
GUID ParseGuid(std::u16string_view text);

// Only the formats that frames can have are read; every other name gives 0.
uint32_t PixelFormatFromName(std::u16string_view name);
std::u16string PixelFormatToName(uint32_t code);

// The integers of a text ("0x" hexadecimal, "0" octal, else decimal), whatever separates them. A
// point separates too: "1.5" gives 1 and 5. Empty for a text without a number.
std::vector<int32_t> ParseNumberList(std::u16string_view text);

struct Margins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A number list as margins: all four sides; or left and right, top and bottom; or left and right,
// top, bottom; or left, top, right, bottom. None for a text without a number.
std::optional<Margins> ParseMargins(std::u16string_view text);

}  // namespace verdiq
