#include "platform/unicode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace verdiq {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
// The smallest code point that needs 0, 1, 2 and 3 continuation bytes.
constexpr char32_t kFirstWithTail[] = {0, 0x80, 0x800, kFirstSupplementary};

bool IsHighSurrogate(char32_t code) { return (code & ~0x3FFu) == kFirstHighSurrogate; }
bool IsLowSurrogate(char32_t code) { return (code & ~0x3FFu) == kFirstLowSurrogate; }
bool IsSurrogate(char32_t code) { return IsHighSurrogate(code) || IsLowSurrogate(code); }

template <class Unit>
Unit TakeUnit(std::basic_string_view<Unit>& text) {
  const Unit unit = text.front();
  text.remove_prefix(1);
  return unit;
}

char32_t TakeCodePoint(std::u16string_view& text) {
  const char32_t first = TakeUnit(text);
  if (IsHighSurrogate(first) && !text.empty() && IsLowSurrogate(text.front())) {
    return kFirstSupplementary + ((first & 0x3FF) << 10 | (TakeUnit(text) & 0x3FF));
  }
  return IsSurrogate(first) ? kReplacement : first;
}

bool IsContinuation(char byte) { return (byte & 0xC0) == 0x80; }

// The continuation bytes that a lead byte announces, or -1 for a byte that leads no sequence.
int TailLength(char lead) {
  const int tail = std::countl_one(static_cast<uint8_t>(lead)) - 1;
  return tail < 0 ? 0 : tail == 0 || tail > 3 ? -1 : tail;
}

struct Sequence {
  char32_t code;
  size_t length;
};

// The well-formed sequence at the start of the text, if one starts there.
std::optional<Sequence> ReadSequence(std::string_view text) {
  const int tail = TailLength(text.front());
  if (tail < 0 || text.size() <= static_cast<size_t>(tail)) return std::nullopt;
  char32_t code = static_cast<uint8_t>(text.front()) & (tail == 0 ? 0x7F : 0x3F >> tail);
  for (size_t i = 1; i <= static_cast<size_t>(tail); ++i) {
    if (!IsContinuation(text[i])) return std::nullopt;
    code = code << 6 | (text[i] & 0x3F);
  }
  const bool valid = code >= kFirstWithTail[tail] && code <= kLastCodePoint && !IsSurrogate(code);
  return valid ? std::optional(Sequence{code, static_cast<size_t>(tail) + 1}) : std::nullopt;
}

// A malformed sequence is one replacement character, as far as its lead byte's continuation bytes
// go.
char32_t TakeCodePoint(std::string_view& text) {
  if (const std::optional<Sequence> sequence = ReadSequence(text)) {
    text.remove_prefix(sequence->length);
    return sequence->code;
  }
  const auto tail = static_cast<size_t>(std::max(TailLength(text.front()), 0));
  size_t length = 1;
  while (length <= tail && length < text.size() && IsContinuation(text[length])) ++length;
  text.remove_prefix(length);
  return kReplacement;
}

void Append(char32_t code, std::string& out) {
  constexpr uint8_t kLeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
  int tail = 3;
  while (code < kFirstWithTail[tail]) --tail;
  out += static_cast<char>(kLeadBits[tail] | code >> 6 * tail);
  while (tail-- > 0) out += static_cast<char>(0x80 | (code >> 6 * tail & 0x3F));
}

void Append(char32_t code, std::u16string& out) {
  if (code < kFirstSupplementary) {
    out += static_cast<char16_t>(code);
  } else {
    out += static_cast<char16_t>(kFirstHighSurrogate + ((code - kFirstSupplementary) >> 10));
    out += static_cast<char16_t>(kFirstLowSurrogate + (code & 0x3FF));
  }
}

template <class Out, class In>
Out Recode(In text) {
  Out out;
  out.reserve(text.size());
  while (!text.empty()) Append(TakeCodePoint(text), out);
  return out;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) { return Recode<std::string>(text); }
std::u16string Utf8ToUtf16(std::string_view text) { return Recode<std::u16string>(text); }

std::u16string Utf8ToUtf16KeepingBytes(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::optional<Sequence> sequence = ReadSequence(text);
    if (sequence) {
      Append(sequence->code, out);
    } else {
      out += static_cast<char16_t>(kFirstLowSurrogate | static_cast<uint8_t>(text.front()));
    }
    text.remove_prefix(sequence ? sequence->length : 1);
  }
  return out;
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& unit : folded) unit = FoldCase(unit);
  return folded;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) noexcept {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace verdiq
