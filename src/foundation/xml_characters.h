// The character classes that XML text and props lists share.
#pragma once

#include <string_view>

namespace verdiq {

// White space other than the blank, which alone is kept at the edges of a run of text.
constexpr bool IsXmlEdgeSpace(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\t' || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFEE ||
         c == 0xFFEF;
}

constexpr bool IsXmlSpace(char16_t c) { return c == u' ' || IsXmlEdgeSpace(c); }

constexpr bool IsQuote(char16_t c) { return c == u'\'' || c == u'"'; }

// A character that ends the name of an element.
constexpr bool EndsXmlName(char16_t c) {
  return IsXmlSpace(c) || std::u16string_view(u";,<>/\\=").find(c) != std::u16string_view::npos;
}

constexpr std::u16string_view TrimStart(std::u16string_view text, bool (*is_space)(char16_t)) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  return text;
}

constexpr std::u16string_view Trim(std::u16string_view text, bool (*is_space)(char16_t)) {
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return TrimStart(text, is_space);
}

}  // namespace verdiq
