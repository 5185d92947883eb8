// What the module's registration needs of the system besides the registry.
#pragma once

#include <cstdint>

#include "platform/registry.h"

namespace verdiq {

// Enters the type library that the module carries into a hive, or takes it out. On Linux a module
// carries none, and both succeed.
HRESULT RegisterTypeLibrary(Hive hive);
HRESULT UnregisterTypeLibrary(Hive hive);

// Gives the calling thread the system's default locale, so that what is registered does not depend
// on who registers it. Linux has no thread locale that would count.
class SystemLocaleScope {
 public:
  SystemLocaleScope() noexcept : previous_(ExchangeLocale(kSystemDefault)) {}
  SystemLocaleScope(const SystemLocaleScope&) = delete;
  SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;
  ~SystemLocaleScope() { ExchangeLocale(previous_); }

 private:
  static constexpr uint32_t kSystemDefault = 0x0800;
  static uint32_t ExchangeLocale(uint32_t locale) noexcept;

  const uint32_t previous_;
};

}  // namespace verdiq
