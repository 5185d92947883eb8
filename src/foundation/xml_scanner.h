// Splits XML text into tags and the text between them.
#pragma once

#include <string>
#include <string_view>

namespace verdiq {

enum class XmlTagKind {
  kEndOfText,  // No tag is left.
  kNameless,
  kOpening,
  kClosing,
  kEmpty,  // "<name/>", and every form of "br" and "tab".
  kCharacterData,
};

struct XmlTag {
  std::u16string text_before;  // Not yet decoded, but without comments and instructions.
  XmlTagKind kind = XmlTagKind::kEndOfText;
  std::u16string name;       // In lower case.
  std::u16string_view body;  // The attribute list, or the content of a character data section.
};

// Takes everything up to the end of the next tag off `text`, in time linear in what it takes.
XmlTag ScanXmlTag(std::u16string_view& text);

// Cuts out every comment, then every processing instruction. One left open ends the text.
std::u16string StripXmlComments(std::u16string_view text);

}  // namespace verdiq
