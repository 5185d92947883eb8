// Typed access to the properties of a tree, by path, and the reader of name=value lists.
//
//   const XMLNodePtr props = ParseProps(u"blocks=32 face='Liberation Sans'");
//   const int32_t blocks = GetPropInt(props, u"blocks", 48);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/prop_value.h"
#include "foundation/xml_node.h"

namespace verdiq {

// The property at a path, or none. A null node has no properties.
std::optional<PropValue> FindPropValue(const XMLNodePtr& node, std::u16string_view path);
// The attribute of the node, or else of its nearest ancestor that has it.
std::optional<PropValue> FindInheritedAttribute(const XMLNodePtr& node, std::u16string_view name);

// Reads the property at a path with `Read`, one of PropValue's readers. It gives `absent` only when
// there is no such property; text that does not parse reads as 0.
template <auto Read>
struct PropReader {
  using Result = std::invoke_result_t<decltype(Read), const PropValue&>;

  Result operator()(const XMLNodePtr& node, std::u16string_view path, Result absent = {}) const {
    const std::optional<PropValue> value = FindPropValue(node, path);
    return value ? std::invoke(Read, *value) : std::move(absent);
  }
};

inline constexpr PropReader<&PropValue::GetText> GetPropString;
inline constexpr PropReader<&PropValue::AsInt> GetPropInt;
inline constexpr PropReader<&PropValue::AsUInt> GetPropUInt;
inline constexpr PropReader<&PropValue::AsBool> GetPropBool;
inline constexpr PropReader<&PropValue::AsDouble> GetPropDouble;
inline constexpr PropReader<&PropValue::AsColor> GetPropColor;

// The position of the property's text among `options`, in any case; -1 when absent or not listed.
int GetPropOptionIndex(const XMLNodePtr& node, std::u16string_view path,
                       std::span<const std::u16string_view> options);

// Each makes the nodes on the way and replaces an existing value. False for a path that is
// malformed or too long, and then nothing is changed.
bool SetPropValue(const XMLNodePtr& node, std::u16string_view path, PropValue value);

// Stores the value with the kind of its type.
template <typename T>
bool SetPropAs(const XMLNodePtr& node, std::u16string_view path, T value) {
  return SetPropValue(node, path, PropValue(value));
}

inline constexpr auto& SetPropString = SetPropAs<std::u16string_view>;
inline constexpr auto& SetPropInt = SetPropAs<int32_t>;
inline constexpr auto& SetPropUInt = SetPropAs<uint32_t>;
inline constexpr auto& SetPropBool = SetPropAs<bool>;
inline constexpr auto& SetPropDouble = SetPropAs<double>;

// False when there is no such property.
bool RemovePropByPath(const XMLNodePtr& node, std::u16string_view path);

enum class ListNames {
  kAttributes,  // "a::b" is one attribute of the node itself.
  kPaths,       // "a::b" is the attribute "b" of the child "a".
};

// Whether every path of such a list is well formed and names a node that can be made below `node`.
bool CanSetPropsList(const XMLNodePtr& node, std::u16string_view text);

// Sets the pairs of a list such as `a=1 b='two words'` as text; of a repeated name the last counts,
// and a name without "=" is ignored. S_FALSE when the list has no pair. With paths, E_INVALIDARG
// when one of them is malformed or too long, and then nothing is set.
HRESULT ParsePropsList(const XMLNodePtr& node, std::u16string_view text,
                       ListNames names = ListNames::kAttributes);

// The props argument of an operation as a node "props". Never null.
XMLNodePtr ParseProps(std::u16string_view text);

}  // namespace verdiq
