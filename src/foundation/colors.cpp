#include "foundation/colors.h"

#include <algorithm>
#include <optional>

#include "foundation/numbers.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

constexpr uint32_t kOpaque = 255;
constexpr uint32_t kRgbMask = 0xFFFFFF;
constexpr int kAlphaShift = 24;

struct NamedColor {
  std::u16string_view name;
  uint32_t rrggbb;
};

// Where a colour has several names, the first is the one written.
constexpr NamedColor kNamedColors[] = {
    {u"Black", 0x000000},         {u"Maroon", 0x800000},
    {u"Red", 0xFF0000},           {u"OrangeRed", 0xFF4500},
    {u"Green", 0x008000},         {u"Olive", 0x808000},
    {u"Orange", 0xFFA500},        {u"Lime", 0x00FF00},
    {u"Yellow", 0xFFFF00},        {u"Brown", 0x8B4513},
    {u"Navy", 0x000080},          {u"Purple", 0x800080},
    {u"Teal", 0x008080},          {u"Grey", 0x808080},
    {u"Pink", 0xFF8080},          {u"VT", 0x06548A},
    {u"VTL", 0x0090B2},           {u"Silver", 0xC0C0C0},
    {u"Blue", 0x0000FF},          {u"Magenta", 0xFF00FF},
    {u"Aqua", 0x00FFFF},          {u"White", 0xFFFFFF},
    {u"cyan", 0x00FFFF},          {u"vantrel", 0x06548A},
    {u"vantrel-light", 0x0090B2}, {u"vtlight", 0x0090B2},
};

// Text has red first, a colour value has it in the low byte.
constexpr uint32_t ExchangeRedAndBlue(uint32_t color) {
  return (color & 0xFF00FF00) | ((color & 0xFF) << 16) | ((color >> 16) & 0xFF);
}

constexpr uint32_t WithAlpha(uint32_t color, uint32_t alpha) {
  return (color & kRgbMask) | (alpha << kAlphaShift);
}

uint32_t ParseAlpha(std::u16string_view text) {
  const ScannedNumber<double> number = ScanDouble(text);
  const bool is_fraction =
      number.value < 1.0 || text.substr(0, number.length).find(u'.') != std::u16string_view::npos;
  const int32_t level = RoundToInt(is_fraction ? kOpaque * number.value : number.value);
  return static_cast<uint32_t>(std::clamp<int32_t>(level, 0, kOpaque));
}

// "#F80" and "FF8800" as the numbers "0xF80" and "0xFF8800"; any other text as it is.
std::u16string AsNumberText(std::u16string_view text) {
  constexpr size_t kMaxDigits = 13;
  const auto is_upper_hex = [](char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'F'); };
  if (text.starts_with(u'#')) {
    text.remove_prefix(1);
    if (text.empty() || HexDigitValue(text[0]) < 0) return {};
  } else if (text.size() < 2 || !is_upper_hex(text[0]) || !is_upper_hex(text[1])) {
    return std::u16string(text);
  }
  return u"0x" + std::u16string(text.substr(0, kMaxDigits));
}

constexpr uint32_t ExpandShortForm(uint32_t rgb) {
  return 0x11 * (((rgb & 0xF00) << 8) | ((rgb & 0x0F0) << 4) | (rgb & 0x00F));
}

std::optional<uint32_t> ParseNumericColor(std::u16string_view text, uint32_t alpha) {
  constexpr size_t kShortFormLength = std::u16string_view(u"0xRGB").size();
  constexpr size_t kLengthWithoutAlpha = std::u16string_view(u"0xRRGGBB").size();
  const std::u16string number_text = AsNumberText(text);
  const ScannedNumber<uint32_t> number = ScanUInt32(number_text, Radix::kByPrefix);
  if (number.length == 0) return std::nullopt;
  const uint32_t color = ExchangeRedAndBlue(
      number.length <= kShortFormLength ? ExpandShortForm(number.value) : number.value);
  return number_text.size() <= kLengthWithoutAlpha ? WithAlpha(color, alpha) : color;
}

}  // namespace

uint32_t ParseColor(std::u16string_view text, uint32_t default_color) {
  constexpr size_t kMaxLength = 63;
  text = text.substr(0, kMaxLength);
  const size_t parenthesis = text.find(u'(');
  const bool has_alpha = parenthesis != std::u16string_view::npos;
  const uint32_t alpha = has_alpha ? ParseAlpha(text.substr(parenthesis + 1)) : kOpaque;
  text = text.substr(0, parenthesis);
  text = text.substr(0, text.find_last_not_of(u" \t\r\n,;") + 1);

  if (text.empty() || EqualsIgnoreCase(text, u"Default")) {
    return has_alpha ? WithAlpha(default_color, alpha) : default_color;
  }
  if (EqualsIgnoreCase(text, u"Transparent")) return 0;
  for (const NamedColor& named : kNamedColors) {
    if (EqualsIgnoreCase(text, named.name)) {
      return WithAlpha(ExchangeRedAndBlue(named.rrggbb), alpha);
    }
  }
  return ParseNumericColor(text, alpha).value_or(default_color);
}

std::u16string ColorToText(uint32_t color) {
  const uint32_t rrggbb = ExchangeRedAndBlue(color) & kRgbMask;
  const uint32_t alpha = color >> kAlphaShift;
  const auto* named = std::find_if(std::begin(kNamedColors), std::end(kNamedColors),
                                   [&](const NamedColor& entry) { return entry.rrggbb == rrggbb; });
  std::u16string text =
      named != std::end(kNamedColors) ? std::u16string(named->name) : u'#' + FormatHex(rrggbb, 6);
  if (alpha != kOpaque) text += u'(' + FormatDecimal(alpha) + u')';
  return text;
}

}  // namespace verdiq
