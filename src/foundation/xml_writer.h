// Writes a property tree in the XML dialect of xml_reader.h: no declaration, one tab a level, CR
// LF.
#pragma once

#include <string>
#include <string_view>

#include "foundation/xml_node.h"

namespace verdiq {

std::u16string SerializeXml(const XMLNodePtr& node);

// The attributes alone, each as a blank and name='value'.
std::u16string NodeAttributesToText(const XMLNodePtr& node);

enum class XmlFileEncoding {
  kAnsi,
  kUtf16,  // Little-endian, without a byte order mark.
};

// Whether a property set at this path comes back at the same path when the tree is written and read
// again. Names are written as they stand, so a name such as "a b" or "q=1" would be read as other
// properties, and an element named "!--" as a comment.
bool ReadsBackAsProperty(std::u16string_view path);

// Replaces the file whole, or fails and leaves it as it was.
HRESULT SaveXmlToFile(const XMLNodePtr& node, std::u16string_view path, XmlFileEncoding encoding);

}  // namespace verdiq
