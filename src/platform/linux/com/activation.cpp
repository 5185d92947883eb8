// Creating objects by class identifier, from the modules that the registry names.
#include <dlfcn.h>

#include "platform/guid_text.h"
#include "platform/registry.h"
#include "platform/unicode.h"
#include "verdiq/com_ptr.h"

namespace verdiq {
namespace {

// The user's registration wins over the machine's.
HRESULT FindServerPath(REFCLSID clsid, std::string* path) {
  const std::u16string key =
      std::u16string(kClassesKey) + u"\\CLSID\\" + GuidToText(clsid) + u"\\InprocServer32";
  for (const Hive hive : {Hive::kCurrentUser, Hive::kLocalMachine}) {
    std::vector<RegistryValue> values;
    if (FAILED(ReadRegistryKey(hive, key, &values))) continue;
    for (const RegistryValue& value : values) {
      const auto* text = std::get_if<std::u16string>(&value.data);
      if (!value.name.empty() || !text || text->empty()) continue;
      *path = Utf16ToUtf8(*text);
      return S_OK;
    }
  }
  return REGDB_E_CLASSNOTREG;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  std::string path;
  RETURN_IF_FAILED(FindServerPath(clsid, &path));
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return CO_E_DLLNOTFOUND;
  using Entry = HRESULT (*)(REFCLSID, REFIID, void**);
  const auto entry = reinterpret_cast<Entry>(dlsym(module, "DllGetClassObject"));
  const HRESULT result = entry ? entry(clsid, iid, object) : CO_E_ERRORINDLL;
  if (FAILED(result)) dlclose(module);
  return result;
}

}  // namespace
}  // namespace verdiq

HRESULT CoInitializeEx(void* /*reserved*/, DWORD /*model*/) { return S_OK; }
void CoUninitialize() {}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* /*reserved*/, REFIID iid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  return verdiq::TranslateExceptions([&] { return verdiq::GetClassObject(clsid, iid, object); });
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  verdiq::ComPtr<IClassFactory> factory;
  RETURN_IF_FAILED(CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.PutVoid()));
  return factory->CreateInstance(outer, iid, object);
}
