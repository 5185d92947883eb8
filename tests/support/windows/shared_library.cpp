/*
 * Holds a DLL loaded for the life of one object; each path is made absolute with backslashes, so
 * that LoadLibraryW searches no folders.
 */
#include "support/shared_library.h"

#include <windows.h>

#include <stdexcept>

namespace verdiq {

SharedLibrary::SharedLibrary(const std::filesystem::path& path)
    : handle_(LoadLibraryW(std::filesystem::absolute(path).make_preferred().c_str())) {
  if (!handle_) throw std::runtime_error("cannot load " + path.string());
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::FindSymbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

bool SharedLibrary::IsLoaded(const std::filesystem::path& path) {
  // GetModuleHandleW adds no reference, so asking does not keep the library loaded.
  return GetModuleHandleW(std::filesystem::absolute(path).make_preferred().c_str()) != nullptr;
}

}  // namespace verdiq
