#include "platform/linux/hive_text.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/unicode.h"

namespace verdiq {
namespace {

constexpr std::string_view kText = "=text:";
constexpr std::string_view kDword = "=dword:";
constexpr std::string_view kQword = "=qword:";
constexpr size_t kEscapeDigits = 4;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

template <class Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number, base);
  return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}

constexpr char16_t kFirstHighSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;
// Utf8ToUtf16KeepingBytes reads a byte that is no UTF-8 as one of these.
constexpr char16_t kFirstByte = kFirstLowSurrogate | 0x80;
constexpr char16_t kLastByte = kFirstLowSurrogate | 0xFF;

bool IsHighSurrogate(char16_t unit) { return (unit & ~0x3FF) == kFirstHighSurrogate; }
bool IsLowSurrogate(char16_t unit) { return (unit & ~0x3FF) == kFirstLowSurrogate; }
bool StandsForAByte(char16_t unit) { return unit >= kFirstByte && unit <= kLastByte; }

// Line breaks and the other controls, the escape itself, the end of a name, and what would start a
// key.
bool NeedsEscape(char16_t unit) {
  return unit < u' ' || unit == u'\x7F' || unit == u'%' || unit == u'=' || unit == u'[';
}

// The units from the start that are characters as UTF-8 writes them, surrogate pairs included.
size_t CharactersLength(std::u16string_view text) {
  size_t length = 0;
  while (length < text.size() && !NeedsEscape(text[length])) {
    const char16_t unit = text[length];
    const bool paired =
        IsHighSurrogate(unit) && length + 1 < text.size() && IsLowSurrogate(text[length + 1]);
    if (!paired && (IsHighSurrogate(unit) || IsLowSurrogate(unit))) break;
    length += paired ? 2 : 1;
  }
  return length;
}

// The bytes that the units from the start stand for, as far as they read back as those units: the
// bytes C3 A9 would read as one character.
std::string TakeBytes(std::u16string_view& text) {
  std::string bytes;
  while (bytes.size() < text.size() && StandsForAByte(text[bytes.size()])) {
    bytes += static_cast<char>(text[bytes.size()] & 0xFF);
  }
  // A sequence is at most this long, so these bytes alone tell whether one starts at a byte.
  constexpr size_t kLongestSequence = 4;
  size_t kept = 0;
  while (kept < bytes.size() &&
         Utf8ToUtf16KeepingBytes(std::string_view(bytes).substr(kept, kLongestSequence)).front() ==
             text[kept]) {
    ++kept;
  }
  bytes.resize(kept);
  text.remove_prefix(kept);
  return bytes;
}

void AppendEscape(char16_t unit, std::string& out) {
  out += '%';
  for (int shift = 12; shift >= 0; shift -= 4) out += "0123456789ABCDEF"[unit >> shift & 15];
}

// Characters stay UTF-8 and bytes that were no UTF-8 stay those bytes; the rest is escaped.
std::string Escape(std::u16string_view text) {
  std::string escaped;
  while (!text.empty()) {
    const size_t characters = CharactersLength(text);
    escaped += Utf16ToUtf8(text.substr(0, characters));
    text.remove_prefix(characters);
    if (text.empty()) break;
    if (const std::string bytes = TakeBytes(text); !bytes.empty()) {
      escaped += bytes;
      continue;
    }
    AppendEscape(text.front(), escaped);
    text.remove_prefix(1);
  }
  return escaped;
}

// What a person typed between the escapes is taken as UTF-8, and a byte that is no UTF-8 is kept.
std::u16string Unescape(std::string_view text) {
  std::u16string plain;
  for (size_t mark = text.find('%'); mark != std::string_view::npos; mark = text.find('%')) {
    plain += Utf8ToUtf16KeepingBytes(text.substr(0, mark));
    text.remove_prefix(mark + 1);
    const auto unit = text.size() < kEscapeDigits
                          ? std::nullopt
                          : ParseNumber<uint16_t>(text.substr(0, kEscapeDigits), 16);
    plain += static_cast<char16_t>(unit.value_or(u'%'));
    if (unit) text.remove_prefix(kEscapeDigits);
  }
  return plain + Utf8ToUtf16KeepingBytes(text);
}

std::optional<RegistryValue> ParseValue(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::u16string name = ValueNameOfLine(line);
  const std::string_view typed = line.substr(equals);
  if (typed.starts_with(kText)) return RegistryValue{name, Unescape(typed.substr(kText.size()))};
  if (typed.starts_with(kDword)) {
    if (auto number = ParseNumber<uint32_t>(typed.substr(kDword.size()))) return {{name, *number}};
  } else if (typed.starts_with(kQword)) {
    if (auto number = ParseNumber<uint64_t>(typed.substr(kQword.size()))) return {{name, *number}};
  }
  return std::nullopt;
}

void AppendValue(const RegistryValue& value, const std::string* read_from, std::string& out) {
  if (read_from && ParseValue(*read_from) == value) {
    out.append(*read_from).append("\n");
    return;
  }
  const auto append = [&](std::string_view type, const std::string& data) {
    out.append(Escape(value.name)).append(type).append(data).append("\n");
  };
  if (const auto* text = std::get_if<std::u16string>(&value.data)) append(kText, Escape(*text));
  if (const auto* dword = std::get_if<uint32_t>(&value.data)) {
    append(kDword, std::to_string(*dword));
  }
  if (const auto* qword = std::get_if<uint64_t>(&value.data)) {
    append(kQword, std::to_string(*qword));
  }
}

// Without the line break, of either system.
std::string_view TakeLine(std::string_view& text) {
  std::string_view line = text.substr(0, text.find('\n'));
  text.remove_prefix(std::min(text.size(), line.size() + 1));
  while (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The file's own layout puts an empty line after each key.
bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == line.npos; }

void AppendLines(const std::vector<std::string>& lines, std::string& out) {
  for (const std::string& line : lines) out.append(line).append("\n");
}

}  // namespace

HiveContents ParseHive(std::string_view text) {
  HiveContents hive;
  hive.byte_order_mark = text.starts_with(kByteOrderMark);
  if (hive.byte_order_mark) text.remove_prefix(kByteOrderMark.size());
  HiveKey* key = nullptr;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    if (line.starts_with('[') && line.ends_with(']')) {
      const std::u16string path = Unescape(line.substr(1, line.size() - 2));
      key = &hive.keys.try_emplace(FoldCase(path), HiveKey{.path = path}).first->second;
      if (key->path_line.empty()) key->path_line = line;
    } else if (auto value = ParseValue(line); value && key) {
      key->values.push_back(std::move(*value));
      key->value_lines.emplace_back(line);
    } else if (!IsBlank(line)) {
      (key ? key->unread_lines : hive.unread_lines).emplace_back(line);
    }
  }
  return hive;
}

std::string FormatHive(const HiveContents& hive) {
  std::string text(hive.byte_order_mark ? kByteOrderMark : "");
  AppendLines(hive.unread_lines, text);
  for (const auto& [folded_path, key] : hive.keys) {
    if (key.path_line.empty()) {
      text.append("[").append(Escape(key.path)).append("]\n");
    } else {
      text.append(key.path_line).append("\n");
    }
    for (size_t i = 0; i < key.values.size(); ++i) {
      AppendValue(key.values[i], i < key.value_lines.size() ? &key.value_lines[i] : nullptr, text);
    }
    AppendLines(key.unread_lines, text);
    text += '\n';
  }
  return text;
}

std::u16string ValueNameOfLine(std::string_view line) {
  const size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::u16string() : Unescape(line.substr(0, equals));
}

}  // namespace verdiq
