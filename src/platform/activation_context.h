// Lets a host name its COM classes in a manifest beside its executable instead of in the registry.
#pragma once

#include <cstdint>

#include "verdiq/com.h"

namespace verdiq {

// Linux has no manifests: there the scope stays empty.
class ActCtxScope {
 public:
  ActCtxScope() = default;
  ActCtxScope(const ActCtxScope&) = delete;
  ActCtxScope& operator=(const ActCtxScope&) = delete;
  ~ActCtxScope();

  // Puts the manifest in force on this thread until the scope ends; without a path, the
  // executable's own "NAME.exe.manifest". kFileNotFound when there is none, E_INVALIDARG when it is
  // no manifest, S_FALSE when the scope is active already.
  HRESULT Activate(const char16_t* manifest_path = nullptr);

 private:
  [[maybe_unused]] void* context_ = nullptr;
  [[maybe_unused]] uintptr_t cookie_ = 0;
};

}  // namespace verdiq
