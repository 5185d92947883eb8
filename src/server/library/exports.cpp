// The five entry points, which are all that the module exports.
#include "server/verdiq_module.h"
#include "verdiq/bstr.h"

namespace {

constinit verdiq::CVerdiqModule the_module;

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return verdiq::CVerdiqModule::GetClassObject(clsid, iid, object);
}

HRESULT DllCanUnloadNow() { return verdiq::CVerdiqModule::CanUnloadNow(); }

HRESULT DllRegisterServer() { return the_module.RegisterServer(); }

HRESULT DllUnregisterServer() { return the_module.UnregisterServer(); }

HRESULT DllInstall(BOOL install, const OLECHAR* command_line) {
  return the_module.Install(install != 0, verdiq::TextOf(command_line));
}

}  // extern "C"
#pragma GCC visibility pop
