#include "foundation/prop_path.h"

#include <cstdint>
#include <limits>

#include "foundation/numbers.h"

namespace verdiq {
namespace {

// "name(n)" picks the n-th child so named; n is plain decimal digits, and a component that ends in
// parentheses holding anything else is malformed, so that "key(-1)" cannot pass for a large index.
std::optional<PathComponent> ParseComponent(std::u16string_view text) {
  const size_t open = text.rfind(u'(');
  if (open == std::u16string_view::npos || !text.ends_with(u')')) return PathComponent{text};
  const std::u16string_view digits = text.substr(open + 1, text.size() - open - 2);
  if (digits.empty()) return std::nullopt;
  size_t index = 0;
  for (const char16_t digit : digits) {
    if (!IsDigit(digit)) return std::nullopt;
    index = index * 10 + static_cast<size_t>(digit - u'0');
    if (index > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return PathComponent{text.substr(0, open), index};
}

}  // namespace

std::optional<PathComponents> SplitPath(std::u16string_view path) {
  PathComponents components;
  if (path.empty()) return components;
  for (;;) {
    const size_t separator = path.find(kPathSeparator);
    const std::optional<PathComponent> component = ParseComponent(path.substr(0, separator));
    if (!component || component->name.empty()) return std::nullopt;
    components.push_back(*component);
    if (separator == std::u16string_view::npos) return components;
    path.remove_prefix(separator + kPathSeparator.size());
  }
}

std::optional<PropPath> SplitPropPath(std::u16string_view path) {
  const std::optional<PathComponents> components = SplitPath(path);
  if (!components || components->empty()) return std::nullopt;
  const std::u16string_view attribute = components->back().name;
  if (components->size() == 1) return PropPath{{}, attribute};
  const auto start = static_cast<size_t>(attribute.data() - path.data());
  return PropPath{path.substr(0, start - kPathSeparator.size()), attribute};
}

}  // namespace verdiq
