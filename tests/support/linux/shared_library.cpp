/*
 * Wraps the loader's counted handles: the constructor takes one reference and the destructor gives
 * it back.
 */
#include "support/shared_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace verdiq {

// RTLD_NOW resolves every function at once, so a missing one throws here and not at its first
// call.
SharedLibrary::SharedLibrary(const std::filesystem::path& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw std::runtime_error(dlerror());
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::FindSymbol(const char* name) const { return dlsym(handle_, name); }

bool SharedLibrary::IsLoaded(const std::filesystem::path& path) {
  // RTLD_NOLOAD loads nothing, but a library that it finds gains a reference, which must be closed
  // again.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

}  // namespace verdiq
