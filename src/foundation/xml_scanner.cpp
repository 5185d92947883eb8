#include "foundation/xml_scanner.h"

#include <algorithm>

#include "foundation/xml_characters.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

constexpr size_t kNone = std::u16string_view::npos;

struct Markers {
  std::u16string_view open;
  std::u16string_view close;
};

constexpr Markers kComment = {u"<!--", u"-->"};
constexpr Markers kInstruction = {u"<?", u"?>"};
constexpr Markers kSection = {u"![", u"]]>"};

// The length of the block that `text` starts with, or kNone when it is never closed.
size_t BlockLength(std::u16string_view text, const Markers& markers) {
  const size_t close = text.find(markers.close, markers.open.size());
  return close == kNone ? kNone : close + markers.close.size();
}

std::u16string StripBlocks(std::u16string_view text, const Markers& markers) {
  std::u16string stripped;
  for (;;) {
    const size_t open = text.find(markers.open);
    stripped += text.substr(0, open);
    const size_t length = open == kNone ? kNone : BlockLength(text.substr(open), markers);
    if (length == kNone) return stripped;
    text.remove_prefix(open + length);
  }
}

// Leaves `text` at the "<" of the next tag, or empty.
std::u16string TakeTextBeforeTag(std::u16string_view& text) {
  std::u16string taken;
  for (;;) {
    const size_t open = std::min(text.find(u'<'), text.size());
    taken += text.substr(0, open);
    text.remove_prefix(open);

    const bool is_comment = text.starts_with(kComment.open);
    if (!is_comment && !text.starts_with(kInstruction.open)) return taken;
    const size_t length = BlockLength(text, is_comment ? kComment : kInstruction);
    if (length == kNone) taken += text;
    text.remove_prefix(std::min(length, text.size()));
  }
}

// The position of the ">" that ends the tag. Without one, the last character stands in for it.
size_t FindTagEnd(std::u16string_view tag) {
  constexpr size_t kShortestWithDashes = 4;
  for (size_t at = FindOutsideQuotes(tag, u'>', 1); at != kNone;
       at = FindOutsideQuotes(tag, u'>', at + 1)) {
    if (at < kShortestWithDashes || !tag.substr(0, at).ends_with(u"--")) return at;
  }
  return tag.size() - 1;
}

std::u16string_view LeadingName(std::u16string_view text) {
  const auto* end = std::find_if(text.begin(), text.end(), EndsXmlName);
  return text.substr(0, static_cast<size_t>(end - text.begin()));
}

// `text` starts at the "![" of "![CDATA[". The keyword may be any, or missing with its bracket.
std::u16string_view TakeSection(std::u16string_view& text) {
  const size_t bracket = LeadingName(text).find(u'[', kSection.open.size());
  text.remove_prefix(bracket == kNone ? kSection.open.size() : bracket + 1);
  // Without the closing marker, the last characters stand in for it.
  const size_t last_place = text.size() - std::min(text.size(), kSection.close.size());
  const std::u16string_view content =
      text.substr(0, std::min(text.find(kSection.close), last_place));
  text.remove_prefix(std::min(content.size() + kSection.close.size(), text.size()));
  return content;
}

// `inside` is what stands between the angle brackets.
void ReadElementTag(std::u16string_view inside, XmlTag& tag) {
  inside = TrimStart(inside, IsXmlSpace);
  const bool is_closing = inside.starts_with(u'/');
  if (is_closing) inside = TrimStart(inside.substr(1), IsXmlSpace);
  tag.name = FoldCase(LeadingName(inside));

  if (tag.name.empty()) {
    tag.kind = XmlTagKind::kNameless;
  } else if (tag.name == u"br" || tag.name == u"tab") {
    tag.kind = XmlTagKind::kEmpty;
  } else if (is_closing) {
    tag.kind = XmlTagKind::kClosing;
  } else {
    tag.body = Trim(inside.substr(tag.name.size()), IsXmlSpace);
    tag.kind = tag.body.ends_with(u'/') ? XmlTagKind::kEmpty : XmlTagKind::kOpening;
    if (tag.kind == XmlTagKind::kEmpty) tag.body.remove_suffix(1);
  }
}

}  // namespace

XmlTag ScanXmlTag(std::u16string_view& text) {
  XmlTag tag;
  tag.text_before = TakeTextBeforeTag(text);
  if (text.empty()) return tag;

  // A section is recognised first: quotes and ">" in its content mean nothing.
  const std::u16string_view behind_bracket = TrimStart(text.substr(1), IsXmlSpace);
  if (behind_bracket.starts_with(kSection.open)) {
    text = behind_bracket;
    tag.kind = XmlTagKind::kCharacterData;
    tag.name = u"![CDATA[";
    tag.body = TakeSection(text);
    return tag;
  }

  const size_t end = FindTagEnd(text);
  ReadElementTag(end == 0 ? std::u16string_view() : text.substr(1, end - 1), tag);
  text.remove_prefix(end + 1);
  return tag;
}

std::u16string StripXmlComments(std::u16string_view text) {
  return StripBlocks(StripBlocks(text, kComment), kInstruction);
}

}  // namespace verdiq
