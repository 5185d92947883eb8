/*
 * Finds the path of the module holding this code by looking up the function's own address.
 */
#include <windows.h>

#include "platform/module.h"
#include "platform/windows/wide_text.h"

namespace verdiq {

std::u16string ModulePath() {
  constexpr DWORD kLongestPath = 32768;
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<const wchar_t*>(&ModulePath), &module)) {
    return {};
  }
  std::wstring path(kLongestPath, L'\0');
  // The call returns 0 on failure, which leaves the path empty.
  path.resize(GetModuleFileNameW(module, path.data(), kLongestPath));
  return FromWide(path);
}

}  // namespace verdiq
