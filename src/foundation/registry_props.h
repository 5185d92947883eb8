// Properties that are kept in a registry key, one value each.
#pragma once

#include <string_view>

#include "foundation/xml_node.h"
#include "platform/registry.h"

namespace verdiq {

// Sets a text property for each named string or number of the key, taking its name as a path. A key
// that cannot be read leaves the node as it was.
void LoadPropsFromRegistry(const XMLNodePtr& node, Hive hive, std::u16string_view key);

// Writes the node's own attributes, and its text as the default value. A text that is exactly a
// decimal integer becomes a 32-bit number, "0x" and sixteen digits a 64-bit one. With kKeep only
// the names that the key lacks are written.
HRESULT SavePropsToRegistry(const XMLNodePtr& node, Hive hive, std::u16string_view key,
                            ExistingValues existing = ExistingValues::kReplace);

}  // namespace verdiq
