#include "server/module_info.h"

#include "platform/module.h"
#include "platform/unicode.h"

namespace verdiq {

std::optional<std::u16string> FindModuleInfo(std::u16string_view name) {
  // The build gives the version resource this same number, for the product and for the file.
  if (EqualsIgnoreCase(name, u"dll-version") || EqualsIgnoreCase(name, u"dll-file-version")) {
    return u"" VERDIQ_VERSION;
  }
  if (EqualsIgnoreCase(name, u"dll-path")) return ModulePath();
  if (EqualsIgnoreCase(name, u"dll-date")) return u"" __DATE__ " " __TIME__;
  return std::nullopt;
}

}  // namespace verdiq
