#include "foundation/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace verdiq {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// What stands before the digits of a number.
struct Lead {
  size_t length = 0;
  bool negative = false;
};

Lead ScanLead(std::u16string_view text) {
  Lead lead;
  while (lead.length < text.size() && IsSpace(text[lead.length])) ++lead.length;
  if (lead.length < text.size() && (text[lead.length] == u'-' || text[lead.length] == u'+')) {
    lead.negative = text[lead.length++] == u'-';
  }
  return lead;
}

constexpr size_t kHexPrefixLength = 2;

bool StartsWithHexNumber(std::u16string_view text) {
  return (text.starts_with(u"0x") || text.starts_with(u"0X")) && text.size() > kHexPrefixLength &&
         HexDigitValue(text[kHexPrefixLength]) >= 0;
}

struct Integer {
  uint64_t magnitude = 0;
  bool negative = false;
  bool overflowed = false;
  size_t length = 0;
};

Integer ScanInteger(std::u16string_view text, Radix radix) {
  const Lead lead = ScanLead(text);
  size_t at = lead.length;
  int base = radix == Radix::kHexadecimal ? 16 : 10;
  if (radix == Radix::kByPrefix && text.substr(at).starts_with(u'0')) {
    base = StartsWithHexNumber(text.substr(at)) ? 16 : 8;
    if (base == 16) at += kHexPrefixLength;
  }

  Integer number{.negative = lead.negative};
  for (; at < text.size(); ++at) {
    const int digit = HexDigitValue(text[at]);
    if (digit < 0 || digit >= base) break;
    number.overflowed |= __builtin_mul_overflow(number.magnitude, base, &number.magnitude);
    number.overflowed |= __builtin_add_overflow(number.magnitude, digit, &number.magnitude);
    number.length = at + 1;
  }
  return number;
}

template <typename T>
ScannedNumber<T> Saturate(const Integer& number) {
  using Limits = std::numeric_limits<T>;
  const bool towards_min = Limits::is_signed && number.negative;
  const uint64_t largest = static_cast<uint64_t>(Limits::max()) + (towards_min ? 1 : 0);
  if (number.overflowed || number.magnitude > largest) {
    return {towards_min ? Limits::min() : Limits::max(), number.length};
  }
  return {static_cast<T>(number.negative ? 0 - number.magnitude : number.magnitude), number.length};
}

// The leading characters that could be part of a real number, as bytes.
std::string NarrowNumber(std::u16string_view text) {
  std::string narrow;
  for (const char16_t c : text) {
    if (c <= u' ' || c > u'z') break;
    narrow.push_back(static_cast<char>(c));
  }
  return narrow;
}

// Whether a number that no double can hold is too small rather than too large. It is hundreds of
// powers of ten away from 1, so the place of its first digit need only be known roughly.
bool IsTiny(std::u16string_view number, bool hexadecimal) {
  const size_t mark = std::min(number.find_first_of(hexadecimal ? u"pP" : u"eE"), number.size());
  const std::u16string_view digits = number.substr(0, mark);
  const auto point = static_cast<int64_t>(std::min(digits.find(u'.'), digits.size()));
  const auto first = static_cast<int64_t>(digits.find_first_not_of(u"0."));
  const int64_t exponent =
      mark < number.size() ? ScanInt32(number.substr(mark + 1), Radix::kDecimal).value : 0;
  return (point - first) * (hexadecimal ? 4 : 1) + exponent < 0;
}

std::u16string FormatDigits(uint64_t value, unsigned base, size_t min_digits) {
  std::u16string digits;
  for (; value != 0 || digits.size() < min_digits; value /= base) {
    digits.push_back(u"0123456789ABCDEF"[value % base]);
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace

ScannedNumber<int32_t> ScanInt32(std::u16string_view text, Radix radix) {
  return Saturate<int32_t>(ScanInteger(text, radix));
}

ScannedNumber<int64_t> ScanInt64(std::u16string_view text, Radix radix) {
  return Saturate<int64_t>(ScanInteger(text, radix));
}

ScannedNumber<uint32_t> ScanUInt32(std::u16string_view text, Radix radix) {
  return Saturate<uint32_t>(ScanInteger(text, radix));
}

ScannedNumber<uint64_t> ScanUInt64(std::u16string_view text, Radix radix) {
  return Saturate<uint64_t>(ScanInteger(text, radix));
}

ScannedNumber<double> ScanDouble(std::u16string_view text) {
  const Lead lead = ScanLead(text);
  const bool hexadecimal = StartsWithHexNumber(text.substr(lead.length));
  const size_t start = lead.length + (hexadecimal ? kHexPrefixLength : 0);
  const std::string narrow = NarrowNumber(text.substr(start));
  if (narrow.starts_with('-')) return {};

  double value = 0;
  const auto [end, error] =
      std::from_chars(narrow.data(), narrow.data() + narrow.size(), value,
                      hexadecimal ? std::chars_format::hex : std::chars_format::general);
  if (error == std::errc::invalid_argument) return {};
  const auto length = static_cast<size_t>(end - narrow.data());
  if (error == std::errc::result_out_of_range) {
    value = IsTiny(text.substr(start, length), hexadecimal) ? 0 : HUGE_VAL;
  }
  return {lead.negative ? -value : value, start + length};
}

int HexDigitValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

std::u16string FormatDecimal(int64_t value, size_t min_digits) {
  const auto bits = static_cast<uint64_t>(value);
  return value < 0 ? u'-' + FormatDigits(0 - bits, 10, min_digits)
                   : FormatDigits(bits, 10, min_digits);
}

std::u16string FormatHex(uint64_t value, size_t min_digits) {
  return FormatDigits(value, 16, min_digits);
}

std::u16string FormatFixed(double value, int decimals) {
  // A sign, the digits of the largest double, and the point.
  constexpr size_t kLongestWholePart = std::numeric_limits<double>::max_exponent10 + 3;
  std::string narrow(kLongestWholePart + static_cast<size_t>(decimals), '\0');
  char* const begin = narrow.data();
  const std::to_chars_result written =
      std::to_chars(begin, begin + narrow.size(), value, std::chars_format::fixed, decimals);
  return {begin, written.ptr};
}

int32_t RoundToInt(double value) {
  using Limits = std::numeric_limits<int32_t>;
  if (std::isnan(value)) return 0;
  // The fraction that trunc leaves is exact. Adding 0.5 first would round 0.49999999999999994 up
  // to 1, and so does the C library's round on some systems.
  const double whole = std::trunc(value);
  const double rounded =
      std::fabs(value - whole) >= 0.5 ? whole + std::copysign(1.0, value) : whole;
  return static_cast<int32_t>(std::clamp<double>(rounded, Limits::min(), Limits::max()));
}

}  // namespace verdiq
