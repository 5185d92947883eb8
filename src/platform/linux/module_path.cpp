#include <dlfcn.h>

#include <filesystem>

#include "platform/module.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

std::string FindModulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&FindModulePath), &info) || !info.dli_fname) return {};
  std::error_code ignored;
  return std::filesystem::absolute(info.dli_fname, ignored).lexically_normal().native();
}

// Found while loading: the host may have named us by a relative path and change folder later.
const std::string kModulePath = FindModulePath();

}  // namespace

std::u16string ModulePath() { return Utf8ToUtf16(kModulePath); }

}  // namespace verdiq
