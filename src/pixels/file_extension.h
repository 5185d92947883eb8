// The extension by which a picture file's kind is told.
#pragma once

#include <string_view>

namespace verdiq {

// The end of the path from its file name's last dot on; empty when the name has none. A dot that
// opens the path starts no extension.
constexpr std::u16string_view FindFileExtension(std::u16string_view path) {
  const size_t mark = path.find_last_of(u"./\\:");
  const bool found = mark != std::u16string_view::npos && mark != 0 && path[mark] == u'.';
  return path.substr(found ? mark : path.size());
}

}  // namespace verdiq
