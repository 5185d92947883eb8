/*
 * Writes a property tree as XML text by walking it depth first and appending everything to one
 * string that is passed down through the helpers. Names go out as they stand, attribute values
 * lose a kind of quote where they must, and only text between tags is encoded with entities. The
 * path check near the end tests beforehand whether names would survive that treatment.
 */
#include "foundation/xml_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/prop_path.h"
#include "foundation/xml_characters.h"
#include "foundation/xml_entities.h"
#include "platform/file.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

void StartLine(size_t level, std::u16string& out) {
  // Lines deeper than 64 levels all start at the same column, which bounds the white space each
  // line adds in a very deep tree.
  constexpr size_t kMaxIndent = 64;
  out += u"\r\n";
  out.append(std::min(level, kMaxIndent), u'\t');
}

// Values have no entities, so one that holds both kinds of quote has to give up one kind.
void WriteXmlAttrValue(std::u16string value, std::u16string& out) {
  // Single quotes are the default. The value it's is written in double quotes unchanged, while
  // a'b"c also gets double quotes and becomes a'b'c.
  const char16_t quote = value.find(u'\'') == std::u16string::npos ? u'\'' : u'"';
  if (quote == u'"') std::replace(value.begin(), value.end(), u'"', u'\'');
  out += quote;
  out += value;
  out += quote;
}

void WriteXmlAttributes(const XMLNodeImpl& node, std::u16string& out) {
  for (const XMLNodeImpl::Attribute& attribute : node.Attributes()) {
    out.append(u" ").append(attribute.name).append(u"=");
    WriteXmlAttrValue(attribute.value.GetText(), out);
  }
}

void WriteXmlElement(const XMLNodeImpl& node, size_t level, std::u16string& out) {
  const std::u16string name = node.Name();
  const std::vector<XMLNodeImpl::Child> children = node.Children();
  out.append(u"<").append(name);
  WriteXmlAttributes(node, out);
  if (children.empty()) {
    out += u"/>";
    return;
  }

  out += u'>';
  // White space around a lone text would become part of it, so it stays between its tags. With
  // more children, each one, text included, gets its own line.
  const bool on_one_line = children.size() == 1 && !children.front().element;
  for (const XMLNodeImpl::Child& child : children) {
    if (!on_one_line) StartLine(level + 1, out);
    if (child.element) {
      WriteXmlElement(*child.element, level + 1, out);
    } else {
      out += EncodeXmlEntities(child.text);
    }
  }
  if (!on_one_line) StartLine(level, out);
  out.append(u"</").append(name).append(u">");
}

// Besides characters that end a name, this refuses beginnings that would turn the tag into other
// markup. "br" and "tab" are refused in any case of letters because the scanner takes every form
// of them as an empty tag, so their children would be lost.
bool ReadsBackAsElementName(std::u16string_view name) {
  const auto breaks_tag = [](char16_t c) { return IsQuote(c) || EndsXmlName(c); };
  return !name.empty() && std::ranges::none_of(name, breaks_tag) && !name.starts_with(u"![") &&
         !name.starts_with(u"!--") && !name.starts_with(u'?') && !name.ends_with(u"--") &&
         !EqualsIgnoreCase(name, u"br") && !EqualsIgnoreCase(name, u"tab");
}

// The name of an attribute runs up to white space or "=", and quotes and ">" end parts of a tag.
bool ReadsBackAsAttributeName(std::u16string_view name) {
  const auto breaks_tag = [](char16_t c) {
    return c == u'=' || c == u'>' || IsQuote(c) || IsXmlSpace(c);
  };
  return !name.empty() && std::ranges::none_of(name, breaks_tag);
}

}  // namespace

bool ReadsBackAsProperty(std::u16string_view path) {
  // A path that does not split into node and attribute, or whose node part does not split into
  // components, gives false.
  const std::optional<PropPath> property = SplitPropPath(path);
  const std::optional<PathComponents> nodes = property ? SplitPath(property->node) : std::nullopt;
  return nodes && ReadsBackAsAttributeName(property->attribute) &&
         std::ranges::all_of(*nodes, [](const PathComponent& component) {
           return ReadsBackAsElementName(component.name);
         });
}

// The node must not be null. The result has no line break at its end.
std::u16string SerializeXml(const XMLNodePtr& node) {
  std::u16string text;
  WriteXmlElement(*node, 0, text);
  return text;
}

std::u16string NodeAttributesToText(const XMLNodePtr& node) {
  std::u16string text;
  WriteXmlAttributes(*node, text);
  return text;
}

HRESULT SaveXmlToFile(const XMLNodePtr& node, std::u16string_view path, XmlFileEncoding encoding) {
  const std::u16string text = SerializeXml(node);
  if (encoding == XmlFileEncoding::kUtf16) return WriteWholeFile(path, {BytesOf(text)});
  // The converted string is a temporary that lives until the call returns, so its bytes stay valid
  // during the write.
  return WriteWholeFile(path, {BytesOf(Utf16ToAnsi(text))});
}

}  // namespace verdiq
