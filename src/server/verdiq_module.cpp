#include "server/verdiq_module.h"

#include "embedded_scripts.h"
#include "platform/guid_text.h"
#include "platform/self_registration.h"
#include "platform/unicode.h"
#include "server/class_factory.h"
#include "server/key_object.h"
#include "server/keyer.h"
#include "server/registration_script.h"

namespace verdiq {
namespace {

constexpr GUID kAppId = MakeGuid("420B4A9C-B970-4CE7-A8FB-C3BF1E7D19D9");

struct ObjectMapEntry {
  CLSID clsid;
  ClassFactory::Creator create;
  std::u16string_view script;
};

constexpr ObjectMapEntry kObjectMap[] = {
    {CLSID_Verdiq, CreateInstance<CCoVerdiq>, kKeyerScript},
    {CLSID_QKey, CreateInstance<CCoQKeyValue>, kKeyObjectScript},
};

using ScriptAction = HRESULT (RegistrationScript::*)(Hive) const;

HRESULT RunScript(std::u16string_view text, ScriptAction action, Hive hive) {
  RegistrationScript script;
  RETURN_IF_FAILED(script.Parse(text, {{u"MODULE", ModulePath()}, {u"APPID", GuidToText(kAppId)}}));
  return (script.*action)(hive);
}

HRESULT RunClassScripts(ScriptAction action, Hive hive) {
  for (const ObjectMapEntry& entry : kObjectMap) {
    RETURN_IF_FAILED(RunScript(entry.script, action, hive));
  }
  return S_OK;
}

HRESULT Register(Hive hive) noexcept {
  return TranslateExceptions([&] {
    const SystemLocaleScope locale;
    RETURN_IF_FAILED(RunScript(kModuleScript, &RegistrationScript::Register, hive));
    RETURN_IF_FAILED(RunClassScripts(&RegistrationScript::Register, hive));
    return RegisterTypeLibrary(hive);
  });
}

HRESULT Unregister(Hive hive) noexcept {
  return TranslateExceptions([&] {
    const SystemLocaleScope locale;
    RETURN_IF_FAILED(RunClassScripts(&RegistrationScript::Unregister, hive));
    RETURN_IF_FAILED(UnregisterTypeLibrary(hive));
    return RunScript(kModuleScript, &RegistrationScript::Unregister, hive);
  });
}

}  // namespace

HRESULT CVerdiqModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ObjectMapEntry& entry : kObjectMap) {
    if (entry.clsid != clsid) continue;
    ComPtr<ClassFactory> factory;
    RETURN_IF_FAILED(CreateObject(&factory, entry.create));
    return factory->QueryInterface(iid, object);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CVerdiqModule::CanUnloadNow() noexcept { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

HRESULT CVerdiqModule::RegisterServer() const noexcept { return Register(hive_); }

HRESULT CVerdiqModule::UnregisterServer() const noexcept { return Unregister(hive_); }

HRESULT CVerdiqModule::Install(bool install, std::u16string_view command_line) noexcept {
  const Hive hive =
      EqualsIgnoreCase(command_line, u"user") ? Hive::kCurrentUser : Hive::kLocalMachine;
  hive_ = hive;
  if (!install) return Unregister(hive);
  const HRESULT result = Register(hive);
  if (FAILED(result)) Unregister(hive);
  return result;
}

}  // namespace verdiq
