#include <windows.h>

#include <climits>
#include <stdexcept>

#include "platform/unicode.h"
#include "platform/windows/wide_text.h"

namespace verdiq {
namespace {

int LengthOf(const auto& text) {
  if (text.size() > INT_MAX / 4) throw std::length_error("text too long to convert");
  return static_cast<int>(text.size());
}

}  // namespace

std::string Utf16ToAnsi(std::u16string_view text) {
  const std::wstring wide = ToWide(text);
  const auto convert = [&](char* out, int room) {
    return WideCharToMultiByte(CP_ACP, 0, wide.data(), LengthOf(wide), out, room, nullptr, nullptr);
  };
  std::string ansi(convert(nullptr, 0), '\0');
  convert(ansi.data(), static_cast<int>(ansi.size()));
  return ansi;
}

std::u16string AnsiToUtf16(std::string_view text) {
  std::wstring wide(text.size(), L'\0');
  const int length = LengthOf(text);
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), length));
  return FromWide(wide);
}

}  // namespace verdiq
