// Facts about the module's own file, which every object offers as read-only properties.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verdiq {

// For "dll-version", "dll-file-version", "dll-path" and "dll-date" in any case; else none.
std::optional<std::u16string> FindModuleInfo(std::u16string_view name);

}  // namespace verdiq
