// Typed access to the properties of a tree, by path, and the reader of name=value lists.
//
//   const XMLNodePtr props = ParseProps(u"blocks=32 face='Liberation Sans'");
//   const int32_t blocks = GetPropInt(props, u"blocks", 48);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/prop_value.h"
#include "foundation/xml_node.h"

namespace verdiq {

// The property at a path, or none. A null node has no properties.
std::optional<PropValue> FindPropValue(const XMLNodePtr& node, std::u16string_view path);
// The attribute of the node, or else of its nearest ancestor that has it.
std::optional<PropValue> FindInheritedAttribute(const XMLNodePtr& node, std::u16string_view name);

// Each gives `absent` only when there is no such property; text that does not parse reads as 0.
std::u16string GetPropString(const XMLNodePtr& node, std::u16string_view path,
                             std::u16string_view absent = {});
int32_t GetPropInt(const XMLNodePtr& node, std::u16string_view path, int32_t absent = 0);
uint32_t GetPropUInt(const XMLNodePtr& node, std::u16string_view path, uint32_t absent = 0);
bool GetPropBool(const XMLNodePtr& node, std::u16string_view path, bool absent = false);
double GetPropDouble(const XMLNodePtr& node, std::u16string_view path, double absent = 0);
uint32_t GetPropColor(const XMLNodePtr& node, std::u16string_view path, uint32_t absent = 0);
// The position of the property's text among `options`, in any case; -1 when absent or not listed.
int GetPropOptionIndex(const XMLNodePtr& node, std::u16string_view path,
                       std::span<const std::u16string_view> options);

// Each makes the nodes on the way and replaces an existing value. False for a path that is
// malformed or too long, and then nothing is changed.
bool SetPropValue(const XMLNodePtr& node, std::u16string_view path, PropValue value);
bool SetPropString(const XMLNodePtr& node, std::u16string_view path, std::u16string_view value);
bool SetPropInt(const XMLNodePtr& node, std::u16string_view path, int32_t value);
bool SetPropUInt(const XMLNodePtr& node, std::u16string_view path, uint32_t value);
bool SetPropBool(const XMLNodePtr& node, std::u16string_view path, bool value);
bool SetPropDouble(const XMLNodePtr& node, std::u16string_view path, double value);

// False when there is no such property.
bool RemovePropByPath(const XMLNodePtr& node, std::u16string_view path);

enum class ListNames {
  kAttributes,  // "a::b" is one attribute of the node itself.
  kPaths,       // "a::b" is the attribute "b" of the child "a".
};

// Sets the pairs of a list such as `a=1 b='two words'` as text; of a repeated name the last counts,
// and a name without "=" is ignored. S_FALSE when the list has no pair, E_INVALIDARG at the first
// path that is too long.
HRESULT ParsePropsList(const XMLNodePtr& node, std::u16string_view text,
                       ListNames names = ListNames::kAttributes);

// The props argument of an operation as a node "props". Never null.
XMLNodePtr ParseProps(std::u16string_view text);

}  // namespace verdiq
