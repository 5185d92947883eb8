// Finds the descriptions of properties: help text, type, default, allowed values and range.
//
// A description is a node whose text is the help, whose attributes are the other items and whose
// children describe the option values. Descriptions live in an info node, which is a child of the
// described node or of its parent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/xml_node.h"
#include "verdiq/props.h"

namespace verdiq {

inline constexpr std::u16string_view kInfoNodeName = u"attributes_info";

// One item of a property's description; none without a description. `type` is not eQIT_Node.
std::optional<std::u16string> FindPropInfo(const XMLNodePtr& node, std::u16string_view name,
                                           eQInfoType type);

// The description of one option value of a property, or null.
XMLNodePtr FindOptionDescription(const XMLNodePtr& node, std::u16string_view name,
                                 std::u16string_view option);

// The described properties, the most inherited first.
size_t CountPropNames(const XMLNodePtr& node);
std::optional<std::u16string> PropNameAt(const XMLNodePtr& node, int64_t index);

}  // namespace verdiq
