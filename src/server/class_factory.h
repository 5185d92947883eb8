// The class object through which COM creates the module's objects.
#pragma once

#include "platform/com_object.h"

namespace verdiq {

// Like every object, it keeps the module locked while a host holds it.
class ClassFactory : public ComObject<IClassFactory> {
 public:
  using Creator = HRESULT (*)(IUnknown* outer, REFIID iid, void** object) noexcept;

  explicit ClassFactory(Creator create) : create_(create) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) noexcept override {
    return create_(outer, iid, object);
  }

  HRESULT LockServer(BOOL lock) noexcept override {
    lock ? LockModule() : UnlockModule();
    return S_OK;
  }

 private:
  void* FindInterface(REFIID iid) noexcept override { return Match<IClassFactory>(iid); }

  const Creator create_;
};

}  // namespace verdiq
