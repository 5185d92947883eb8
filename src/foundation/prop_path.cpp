#include "foundation/prop_path.h"

#include "foundation/numbers.h"

namespace verdiq {
namespace {

PathComponent ParseComponent(std::u16string_view text) {
  const size_t open = text.rfind(u'(');
  if (open == std::u16string_view::npos) return {text};
  const std::u16string_view suffix = text.substr(open + 1);
  const ScannedNumber<uint32_t> index = ScanUInt32(suffix, Radix::kDecimal);
  if (index.length == 0 || suffix.substr(index.length) != u")") return {text};
  return {text.substr(0, open), index.value};
}

}  // namespace

std::optional<PathComponents> SplitPath(std::u16string_view path) {
  PathComponents components;
  if (path.empty()) return components;
  for (;;) {
    const size_t separator = path.find(kPathSeparator);
    components.push_back(ParseComponent(path.substr(0, separator)));
    if (components.back().name.empty()) return std::nullopt;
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
