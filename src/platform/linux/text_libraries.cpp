#include "platform/linux/text_libraries.h"

#include <dlfcn.h>

namespace verdiq {
namespace {

// It brings all the others with it, and its handle finds their functions too.
constexpr char kPangoCairo[] = "libpangocairo-1.0.so.0";

template <typename Function>
bool Resolve(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

TextLibraries Load() {
  TextLibraries libraries;
  void* library = dlopen(kPangoCairo, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) return libraries;
  libraries.loaded = true;
#define VERDIQ_RESOLVE_FUNCTION(name) libraries.loaded &= Resolve(library, #name, &libraries.name);
  VERDIQ_TEXT_FUNCTIONS(VERDIQ_RESOLVE_FUNCTION)
#undef VERDIQ_RESOLVE_FUNCTION
  return libraries;
}

}  // namespace

const TextLibraries& Libraries() {
  static const TextLibraries libraries = Load();
  return libraries;
}

}  // namespace verdiq
