#include "foundation/xml_entities.h"

#include <algorithm>
#include <optional>

#include "foundation/numbers.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kKeptBlank = u"&nbsp;";

struct Entity {
  std::u16string_view text;
  char16_t character;
};

constexpr Entity kEntities[] = {
    {u"&lt;", u'<'},    {u"&gt;", u'>'},     {u"&amp;", u'&'},   {u"&apos;", u'\''},
    {kKeptBlank, u' '}, {u"&copy;", 0x00A9}, {u"&reg;", 0x00AE}, {u"&quot;", u'"'},
};

std::optional<Entity> MatchNumericReference(std::u16string_view text) {
  if (!text.starts_with(u"&#")) return std::nullopt;
  const bool hexadecimal = text.starts_with(u"&#x");
  const size_t start = hexadecimal ? 3 : 2;
  // The number reader alone would also take white space and a sign.
  if (start == text.size() || HexDigitValue(text[start]) < 0) return std::nullopt;
  const ScannedNumber<uint32_t> number =
      ScanUInt32(text.substr(start), hexadecimal ? Radix::kHexadecimal : Radix::kDecimal);
  if (number.length == 0) return std::nullopt;
  // Whatever follows the digits is taken for the ";".
  return Entity{text.substr(0, start + number.length + 1), static_cast<char16_t>(number.value)};
}

std::optional<Entity> MatchEntity(std::u16string_view text) {
  for (const Entity& entity : kEntities) {
    if (text.starts_with(entity.text)) return entity;
  }
  return MatchNumericReference(text);
}

}  // namespace

std::u16string DecodeXmlEntities(std::u16string_view text) {
  std::u16string decoded;
  bool keep_blanks = false;
  while (!text.empty()) {
    const char16_t c = text.front();
    size_t length = 1;
    if (c != u'&') {
      decoded.push_back(c == u'\r' || c == u'\n' || c == u'\t' ? u' ' : c);
    } else if (const std::optional<Entity> entity = MatchEntity(text)) {
      if (entity->character == u'\0') break;  // Text ends at a NUL, here as everywhere.
      decoded.push_back(entity->character);
      keep_blanks |= entity->text == kKeptBlank;
      length = entity->text.size();
    }
    text.remove_prefix(length);
  }
  if (!keep_blanks && decoded.find_first_not_of(u' ') == std::u16string::npos) decoded.clear();
  return decoded;
}

std::u16string EncodeXmlEntities(std::u16string_view text) {
  std::u16string encoded;
  for (const char16_t c : text) {
    if (c == u'<') {
      encoded += u"&lt;";
    } else if (c == u'>') {
      encoded += u"&gt;";
    } else if (c == u'&') {
      encoded += u"&amp;";
    } else {
      encoded += c;
    }
  }
  return encoded;
}

}  // namespace verdiq
