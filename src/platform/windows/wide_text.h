// Our UTF-16 strings as the system's wide strings, which hold the same units, and back.
#pragma once

#include <string>
#include <string_view>

namespace verdiq {

inline std::wstring ToWide(std::u16string_view text) { return {text.begin(), text.end()}; }
inline std::u16string FromWide(std::wstring_view text) { return {text.begin(), text.end()}; }

}  // namespace verdiq
