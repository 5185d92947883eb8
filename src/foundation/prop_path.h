// Paths into a property tree: names separated by "::", where "name(2)" is the third child so named.
// A dot is an ordinary character of a name.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace verdiq {

inline constexpr std::u16string_view kPathSeparator = u"::";

struct PathComponent {
  std::u16string_view name;
  size_t index = 0;
};

using PathComponents = std::vector<PathComponent>;

// No components for an empty path, which names the node itself. None at all when a name is empty.
std::optional<PathComponents> SplitPath(std::u16string_view path);

// The path of a property: its last component names an attribute, the others the node that has it.
struct PropPath {
  std::u16string_view node;
  std::u16string_view attribute;
};

// None when the path is empty or a name in it is.
std::optional<PropPath> SplitPropPath(std::u16string_view path);

}  // namespace verdiq
