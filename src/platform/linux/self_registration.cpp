/*
 * Does nothing on this platform: registration reports success, and ExchangeLocale returns its
 * argument.
 */
#include "platform/self_registration.h"

namespace verdiq {

HRESULT RegisterTypeLibrary(Hive /*hive*/) { return S_OK; }
HRESULT UnregisterTypeLibrary(Hive /*hive*/) { return S_OK; }

uint32_t SystemLocaleScope::ExchangeLocale(uint32_t locale) noexcept { return locale; }

}  // namespace verdiq
