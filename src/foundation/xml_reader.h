// Reads the XML dialect in which settings and keys are stored.
//
// The dialect is lenient: element names are folded to lower case, attribute values may be unquoted
// and are never entity-decoded, stray closing tags are passed over, and an element left open takes
// in the rest of the text.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/xml_node.h"

namespace verdiq {

// Replaces the node's name, attributes and children with those of the text's first element.
// E_INVALIDARG when there is none, or when elements nest deeper than kMaxNodeDepth; a text that is
// refused leaves the node as it was.
HRESULT ParseXmlElement(const XMLNodePtr& node, std::u16string_view text);

// The same for a document file in any encoding that DecodeDocumentBytes knows. kFileTooLarge, and
// the node unchanged, for a file of more than `limit` bytes.
HRESULT XmlLoadText(const XMLNodePtr& node, std::u16string_view path, uint64_t limit = INT32_MAX);

// Sets a node from a text of any form. An empty text clears it, a text without "=" becomes its
// text content, a name=value list sets those properties (E_FAIL when it has none), XML replaces it.
HRESULT SetPropsFromText(const XMLNodePtr& node, std::u16string_view text);

}  // namespace verdiq
