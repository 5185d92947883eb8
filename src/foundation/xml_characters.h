// The character classes that XML text and props lists share.
#pragma once

#include <cstddef>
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

// Where the quotation that opens at `open` closes, or npos when it runs to the end of the text.
constexpr size_t FindClosingQuote(std::u16string_view text, size_t open) {
  return text.find(text[open], open + 1);
}

// The first `wanted` from `from` on that lies outside apostrophes and quotation marks, or npos. A
// quotation that is never closed takes in the rest of the text.
constexpr size_t FindOutsideQuotes(std::u16string_view text, char16_t wanted, size_t from = 0) {
  for (size_t at = from; at < text.size(); ++at) {
    if (IsQuote(text[at])) {
      at = FindClosingQuote(text, at);
      if (at == std::u16string_view::npos) break;
    } else if (text[at] == wanted) {
      return at;
    }
  }
  return std::u16string_view::npos;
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
