// Numbers in text, read and written the same whatever locale the host has set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace verdiq {

// A number read from the start of a text. Every reader accepts leading white space and a sign,
// stops at the first character that does not belong, and saturates where the number is too large.
template <typename T>
struct ScannedNumber {
  T value = 0;
  size_t length = 0;  // Characters consumed; 0 when the text does not start with a number.
};

enum class Radix {
  kDecimal,
  kHexadecimal,  // Bare digits, without "0x".
  kByPrefix,     // Hexadecimal after "0x", octal after "0", else decimal.
};

ScannedNumber<int32_t> ScanInt32(std::u16string_view text, Radix radix);
ScannedNumber<int64_t> ScanInt64(std::u16string_view text, Radix radix);
// For the unsigned readers a minus sign gives the two's complement.
ScannedNumber<uint32_t> ScanUInt32(std::u16string_view text, Radix radix);
ScannedNumber<uint64_t> ScanUInt64(std::u16string_view text, Radix radix);
// Also reads "inf" and "nan", so the value need not be finite.
ScannedNumber<double> ScanDouble(std::u16string_view text);

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexDigitValue(char16_t c);

// Both pad with zeros to `min_digits`. Hexadecimal digits are upper case and have no prefix.
std::u16string FormatDecimal(int64_t value, size_t min_digits = 1);
std::u16string FormatHex(uint64_t value, size_t min_digits = 1);
std::u16string FormatFixed(double value, int decimals);

// Rounds half away from zero. Saturates, and gives 0 for NaN.
int32_t RoundToInt(double value);

}  // namespace verdiq
