#include "foundation/xml_reader.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/document_encoding.h"
#include "foundation/props.h"
#include "foundation/xml_characters.h"
#include "foundation/xml_entities.h"
#include "foundation/xml_scanner.h"
#include "platform/file.h"

namespace verdiq {
namespace {

struct OpenElement {
  XMLNodePtr node;
  std::u16string name;
};

// Reads what follows the root's opening tag, up to its closing tag or the end of the text.
HRESULT ReadContent(OpenElement root, std::u16string_view text) {
  std::vector<OpenElement> open = {std::move(root)};
  while (!open.empty() && !text.empty()) {
    XMLNodeImpl& node = *open.back().node;
    XmlTag tag = ScanXmlTag(text);
    node.AppendText(DecodeXmlEntities(Trim(tag.text_before, IsXmlEdgeSpace)));

    if (tag.kind == XmlTagKind::kCharacterData) {
      node.AppendText(DecodeXmlEntities(tag.body));
    } else if (tag.kind == XmlTagKind::kClosing) {
      if (tag.name == open.back().name) open.pop_back();
    } else if (tag.kind == XmlTagKind::kOpening || tag.kind == XmlTagKind::kEmpty) {
      XMLNodePtr child = node.AddNode(tag.name);
      if (!child) return E_INVALIDARG;
      ParsePropsList(child, tag.body);
      if (tag.kind == XmlTagKind::kOpening) open.push_back({std::move(child), std::move(tag.name)});
    }
  }
  return S_OK;
}

bool HasOutsideQuotes(std::u16string_view text, char16_t wanted) {
  return FindOutsideQuotes(text, wanted) != std::u16string_view::npos;
}

// Reads the text's first element into an empty node.
HRESULT ReadElement(const XMLNodePtr& node, std::u16string_view text) {
  XmlTag root = ScanXmlTag(text);
  while (root.kind == XmlTagKind::kClosing) root = ScanXmlTag(text);
  if (root.name.empty()) return E_INVALIDARG;

  node->SetName(root.name);
  if (root.kind == XmlTagKind::kCharacterData) {
    node->AppendText(DecodeXmlEntities(root.body));
    return S_OK;
  }
  ParsePropsList(node, root.body);
  if (root.kind == XmlTagKind::kEmpty) return S_OK;
  return ReadContent({node, std::move(root.name)}, text);
}

}  // namespace

// A text that is refused, or memory that runs out, must leave the node as it was, so the element
// is read into a draft first.
HRESULT ParseXmlElement(const XMLNodePtr& node, std::u16string_view text) {
  const XMLNodePtr draft = node->CreateDraft();
  RETURN_IF_FAILED(ReadElement(draft, text));
  node->TakeContentOf(*draft);
  return S_OK;
}

HRESULT XmlLoadText(const XMLNodePtr& node, std::u16string_view path, uint64_t limit) {
  std::vector<uint8_t> bytes;
  RETURN_IF_FAILED(ReadWholeFile(path, &bytes, limit));
  const std::string_view document(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParseXmlElement(node, StripXmlComments(DecodeDocumentBytes(document)));
}

HRESULT SetPropsFromText(const XMLNodePtr& node, std::u16string_view text) {
  if (text.empty()) {
    node->Clear();
    return S_OK;
  }
  if (!HasOutsideQuotes(text, u'=')) {
    node->SetText(text);
    return S_OK;
  }
  if (HasOutsideQuotes(text, u'<')) return ParseXmlElement(node, text);
  const HRESULT result = ParsePropsList(node, text, ListNames::kPaths);
  return result == S_FALSE ? E_FAIL : result;
}

}  // namespace verdiq
