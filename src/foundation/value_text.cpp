#include "foundation/value_text.h"

#include <algorithm>
#include <array>
#include <bit>

#include "foundation/names.h"
#include "foundation/numbers.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kTrueWords[] = {u"true", u"yes", u"only", u"on", u"y"};

struct NamedPixelFormat {
  uint32_t code;
  std::u16string_view name;
};

constexpr NamedPixelFormat kFrameFormats[] = {
    {0x773C9AC0, u"ARGB32"}, {0xE436EB7E, u"RGB32"}, {0xE436EB7D, u"RGB24"}, {0x32595559, u"YUY2"},
    {0x55595659, u"YVYU"},   {0x59565955, u"UYVY"},  {0x32315659, u"YV12"},  {0x43594448, u"HDYC"},
    {0x30323449, u"I420"},   {0x32323459, u"Y422"},  {0x3231564E, u"NV12"},  {0x34343459, u"Y444"},
    {0x30313276, u"v210"},   {0x30313272, u"r210"},
};

// Written by name, never read.
constexpr NamedPixelFormat kOtherBitmapFormats[] = {
    {0, u"BI_RGB"},
    {1, u"BI_RLE8"},
    {2, u"BI_RLE4"},
    {3, u"BI_BITFIELDS"},
    {0xE436EB78, u"RGB1"},
    {0xE436EB79, u"RGB4"},
    {0xE436EB7A, u"RGB8"},
    {0xE436EB7B, u"RGB565"},
    {0xE436EB7C, u"RGB555"},
    {0x297C55AF, u"ARGB1555"},
    {0x6E6415E6, u"ARGB4444"},
};

std::optional<std::u16string> PrintableFourCc(uint32_t code) {
  std::u16string text;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto c = static_cast<char16_t>((code >> shift) & 0xFF);
    if (c < u' ' || c > u'~') return std::nullopt;
    text.push_back(c);
  }
  return text;
}

}  // namespace

bool ParseBool(std::u16string_view text) {
  return FindStringIndex(text, kTrueWords) >= 0 || ScanInt32(text, Radix::kByPrefix).value > 0;
}

double ParseDouble(std::u16string_view text) {
  const SizeWithUnit number = ParseSizeUnit(text);
  return number.unit == SizeUnit::kPercent ? number.size / 100 : number.size;
}

std::u16string FormatDouble(double value, int precision) {
  constexpr int kDefaultDecimals = 6;
  const int decimals = precision < 0 ? kDefaultDecimals : precision;
  std::u16string text = FormatFixed(value, decimals);
  while (decimals > 2 && text.ends_with(u'0') && !text.ends_with(u".0")) text.pop_back();
  return text;
}

SizeWithUnit ParseSizeUnit(std::u16string_view text) {
  const ScannedNumber<double> number = ScanDouble(text);
  const std::u16string_view unit = text.substr(number.length);
  if (unit.starts_with(u'%')) return {number.value, SizeUnit::kPercent};
  if (unit.starts_with(u"px")) return {number.value, SizeUnit::kPixels};
  if (unit.starts_with(u"pt")) return {number.value, SizeUnit::kPoints};
  return {number.value, SizeUnit::kNone};
}

std::u16string FormatSizeUnit(const SizeWithUnit& value) {
  switch (value.unit) {
    case SizeUnit::kPoints:
      return FormatDecimal(RoundToInt(value.size)) + u"pt";
    case SizeUnit::kPixels:
      return FormatDecimal(RoundToInt(value.size)) + u"px";
    case SizeUnit::kPercent:
      return FormatFixed(value.size, 3) + u'%';
    default:
      return FormatFixed(value.size, 2);
  }
}

GUID ParseGuid(std::u16string_view text) {
  // The first three fields are written as numbers, most significant byte first.
  constexpr size_t kByteOrder[] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::array<uint8_t, sizeof(GUID)> bytes{};
  size_t count = 0;
  for (size_t at = 0; at + 1 < text.size() && count < bytes.size(); ++at) {
    const int high = HexDigitValue(text[at]);
    const int low = HexDigitValue(text[at + 1]);
    if (high < 0 || low < 0) continue;
    bytes[kByteOrder[count++]] = static_cast<uint8_t>(high * 16 + low);
    ++at;
  }
  return count == bytes.size() ? std::bit_cast<GUID>(bytes) : GUID{};
}

uint32_t PixelFormatFromName(std::u16string_view name) {
  for (const NamedPixelFormat& format : kFrameFormats) {
    if (EqualsIgnoreCase(name, format.name)) return format.code;
  }
  return 0;
}

std::u16string PixelFormatToName(uint32_t code) {
  if (std::optional<std::u16string> four_cc = PrintableFourCc(code)) return *std::move(four_cc);
  for (const NamedPixelFormat& format : kFrameFormats) {
    if (format.code == code) return std::u16string(format.name);
  }
  for (const NamedPixelFormat& format : kOtherBitmapFormats) {
    if (format.code == code) return std::u16string(format.name);
  }
  return u"0x" + FormatHex(code);
}

std::vector<int32_t> ParseNumberList(std::u16string_view text) {
  std::vector<int32_t> numbers;
  while (!text.empty()) {
    ScannedNumber<int32_t> number;
    if (IsDigit(text.front()) || text.front() == u'-') number = ScanInt32(text, Radix::kByPrefix);
    if (number.length > 0) numbers.push_back(number.value);
    text.remove_prefix(std::max<size_t>(number.length, 1));
  }
  return numbers;
}

std::optional<Margins> ParseMargins(std::u16string_view text) {
  const std::vector<int32_t> n = ParseNumberList(text);
  switch (n.size()) {
    case 0:
      return std::nullopt;
    case 1:
      return Margins{n[0], n[0], n[0], n[0]};
    case 2:
      return Margins{n[0], n[1], n[0], n[1]};
    case 3:
      return Margins{n[0], n[1], n[0], n[2]};
    default:
      return Margins{n[0], n[1], n[2], n[3]};
  }
}

}  // namespace verdiq
