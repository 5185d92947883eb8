/*
 * Registers or unregisters the type library found in this module, for the current user or the
 * whole machine, and switches the calling thread's locale. Both registration functions load the
 * library with REGKIND_NONE, so that loading alone writes nothing to the registry.
 */
#include "platform/self_registration.h"

#include "platform/module.h"
#include "platform/windows/wide_text.h"
#include "verdiq/com_ptr.h"

// The system has had these since Windows XP, but this compiler's headers leave them out.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path, OLECHAR* help_folder);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID id, WORD major, WORD minor, LCID locale,
                                        SYSKIND system);
}

namespace verdiq {

HRESULT RegisterTypeLibrary(Hive hive) {
  std::wstring path = ToWide(ModulePath());
  ComPtr<ITypeLib> library;
  RETURN_IF_FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Put()));
  return hive == Hive::kCurrentUser ? RegisterTypeLibForUser(library.Get(), path.data(), nullptr)
                                    : RegisterTypeLib(library.Get(), path.data(), nullptr);
}

HRESULT UnregisterTypeLibrary(Hive hive) {
  ComPtr<ITypeLib> library;
  RETURN_IF_FAILED(LoadTypeLibEx(ToWide(ModulePath()).c_str(), REGKIND_NONE, library.Put()));
  TLIBATTR* lent = nullptr;
  RETURN_IF_FAILED(library->GetLibAttr(&lent));
  // Copied first, because the attributes belong to the library and must not be read once they are
  // released.
  const TLIBATTR id = *lent;
  library->ReleaseTLibAttr(lent);
  const auto unregister = hive == Hive::kCurrentUser ? UnRegisterTypeLibForUser : UnRegisterTypeLib;
  return unregister(id.guid, id.wMajorVerNum, id.wMinorVerNum, id.lcid, id.syskind);
}

// Returns the locale that was in force, so that a second call with that value restores it.
uint32_t SystemLocaleScope::ExchangeLocale(uint32_t locale) noexcept {
  static_assert(kSystemDefault == LOCALE_SYSTEM_DEFAULT);
  const LCID previous = GetThreadLocale();
  SetThreadLocale(locale);
  return previous;
}

}  // namespace verdiq
