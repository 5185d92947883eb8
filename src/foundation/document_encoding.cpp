#include "foundation/document_encoding.h"

#include <algorithm>
#include <cstdint>

#include "platform/unicode.h"

namespace verdiq {
namespace {

constexpr size_t kNone = std::string_view::npos;

enum class Encoding { kUnknown, kUtf8, kUtf7, kUtf16LittleEndian, kUtf16BigEndian };

Encoding DetectXmlDeclEncoding(std::string_view bytes) {
  constexpr size_t kProbeLength = 4095;
  bytes = bytes.substr(0, kProbeLength);
  bytes = bytes.substr(0, bytes.find('\0'));
  const size_t end = bytes.find("?>");
  if (end == kNone) return Encoding::kUnknown;
  const std::u16string declaration = FoldCase(std::u16string(bytes.begin(), bytes.begin() + end));
  if (declaration.find(u"utf-8") != kNone) return Encoding::kUtf8;
  if (declaration.find(u"utf-7") != kNone) return Encoding::kUtf7;
  return Encoding::kUnknown;
}

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

Encoding DetectUtf16(std::string_view bytes) {
  if (bytes.size() <= kLittleEndianMark.size()) return Encoding::kUnknown;
  if (bytes.starts_with(kLittleEndianMark)) return Encoding::kUtf16LittleEndian;
  if (bytes.starts_with(kBigEndianMark)) return Encoding::kUtf16BigEndian;
  // The last tenth is left out: narrow text may end in a NUL.
  const size_t zero = bytes.substr(0, bytes.size() * 9 / 10).find('\0');
  if (zero == kNone) return Encoding::kUnknown;
  return zero % 2 == 0 ? Encoding::kUtf16BigEndian : Encoding::kUtf16LittleEndian;
}

Encoding DetectEncoding(std::string_view bytes) {
  const Encoding declared = DetectXmlDeclEncoding(bytes);
  if (bytes.starts_with("\xEF\xBB\xBF") || declared == Encoding::kUtf8) return Encoding::kUtf8;
  if (bytes.starts_with("+/v") || declared == Encoding::kUtf7) return Encoding::kUtf7;
  return DetectUtf16(bytes);
}

std::u16string DecodeUtf16(std::string_view bytes, bool big_endian) {
  if (bytes.starts_with(big_endian ? kBigEndianMark : kLittleEndianMark)) bytes.remove_prefix(2);
  std::u16string text;
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto high = static_cast<uint8_t>(bytes[big_endian ? at : at + 1]);
    const auto low = static_cast<uint8_t>(bytes[big_endian ? at + 1 : at]);
    text.push_back(static_cast<char16_t>(high << 8 | low));
  }
  return text;
}

// Takes the run behind a "+" off `bytes`: UTF-16 in base 64, ended by any other character.
void DecodeUtf7Run(std::string_view& bytes, std::u16string& text) {
  constexpr std::string_view kBase64 =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (bytes.starts_with('-')) text.push_back(u'+');
  uint32_t bits = 0;
  int bit_count = 0;
  for (; !bytes.empty() && kBase64.find(bytes.front()) != kNone; bytes.remove_prefix(1)) {
    bits = bits << 6 | static_cast<uint32_t>(kBase64.find(bytes.front()));
    bit_count += 6;
    if (bit_count >= 16) {
      bit_count -= 16;
      text.push_back(static_cast<char16_t>(bits >> bit_count));
    }
  }
  if (bytes.starts_with('-')) bytes.remove_prefix(1);
}

std::u16string DecodeUtf7(std::string_view bytes) {
  std::u16string text;
  while (!bytes.empty()) {
    const auto byte = static_cast<uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    if (byte == '+') {
      DecodeUtf7Run(bytes, text);
    } else {
      text.push_back(byte);
    }
  }
  return text;
}

// Only valid UTF-8 comes back the same from UTF-16.
std::u16string DecodeUtf8OrAnsi(std::string_view bytes) {
  const std::u16string text = Utf8ToUtf16(bytes);
  return Utf16ToUtf8(text) == bytes ? text : AnsiToUtf16(bytes);
}

std::u16string Decode(std::string_view bytes) {
  switch (DetectEncoding(bytes)) {
    case Encoding::kUtf7:
      return DecodeUtf7(bytes);
    case Encoding::kUtf16LittleEndian:
      return DecodeUtf16(bytes, false);
    case Encoding::kUtf16BigEndian:
      return DecodeUtf16(bytes, true);
    default:
      return DecodeUtf8OrAnsi(bytes);
  }
}

}  // namespace

std::u16string DecodeDocumentBytes(std::string_view bytes) {
  std::u16string text = Decode(bytes);
  text.resize(std::min(text.find(u'\0'), text.size()));
  return text;
}

}  // namespace verdiq
