// The built module, loaded by its path with nothing registered.
#pragma once

#include <filesystem>

#include "support/check.h"
#include "support/shared_library.h"
#include "verdiq/verdiq.h"

namespace verdiq {

class BuiltModule {
 public:
  static std::filesystem::path Path() {
    // A relative path is resolved against the working directory of the moment, and on Windows the
    // separators become backslashes.
    return std::filesystem::absolute(VERDIQ_MODULE_PATH).make_preferred();
  }

  // The copy that tests share. A module that has made a frame must not be unloaded.
  static const BuiltModule& Shared() {
    // The pointer is never deleted, so no destructor runs at exit. The static is initialised once,
    // even if several threads get here first.
    static const BuiltModule* const module = new BuiltModule(Path());
    return *module;
  }

  explicit BuiltModule(const std::filesystem::path& path) : library_(path) {}

  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const {
    // The export is looked up by name on each call. The signature in the template argument is all
    // the compiler sees, so it has to agree with the module's own.
    return library_.Find<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(clsid, iid,
                                                                                 object);
  }
  HRESULT CanUnloadNow() const { return library_.Find<HRESULT()>("DllCanUnloadNow")(); }
  HRESULT RegisterServer() const { return library_.Find<HRESULT()>("DllRegisterServer")(); }
  HRESULT UnregisterServer() const { return library_.Find<HRESULT()>("DllUnregisterServer")(); }
  HRESULT Install(BOOL install, const char16_t* command_line) const {
    return library_.Find<HRESULT(BOOL, const char16_t*)>("DllInstall")(install, command_line);
  }

  ComPtr<IClassFactory> Factory(REFCLSID clsid) const {
    ComPtr<IClassFactory> factory;
    EXPECT_OK(GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()));
    return factory;
  }

  template <class Interface>
  ComPtr<Interface> Create(REFCLSID clsid) const {
    ComPtr<Interface> object;
    // The factory is a temporary that lives to the end of this statement; the object is held by
    // its own reference. The null argument means that the object is not aggregated.
    EXPECT_OK(Factory(clsid)->CreateInstance(nullptr, IidOf<Interface>(), object.PutVoid()));
    return object;
  }

 private:
  SharedLibrary library_;
};

}  // namespace verdiq
