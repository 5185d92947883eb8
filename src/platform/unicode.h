// Conversions and comparisons of text that do not depend on the host's locale.
#pragma once

#include <string>
#include <string_view>

namespace verdiq {

// A malformed sequence becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// Keeps every byte: one that is part of no well-formed sequence becomes a lone surrogate of its
// own, U+DC80 to U+DCFF (the byte plus 0xDC00).
std::u16string Utf8ToUtf16KeepingBytes(std::string_view text);

// The ANSI code page is the system's on Windows and UTF-8 on Linux.
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view text);

// Only the letters A to Z have a case.
constexpr char16_t FoldCase(char16_t unit) noexcept {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}
std::u16string FoldCase(std::u16string_view text);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) noexcept;

}  // namespace verdiq
