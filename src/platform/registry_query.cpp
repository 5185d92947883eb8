/*
 * Finds one value by reading all of the key's values and comparing names; a failed read is passed
 * on as it is.
 */
#include "platform/registry.h"
#include "platform/unicode.h"

namespace verdiq {

HRESULT RegQueryDword(Hive hive, std::u16string_view path, std::u16string_view name,
                      uint32_t* value) {
  std::vector<RegistryValue> values;
  RETURN_IF_FAILED(ReadRegistryKey(hive, path, &values));
  for (const RegistryValue& stored : values) {
    if (!EqualsIgnoreCase(stored.name, name)) continue;
    // `value` is written only on success.
    if (!std::holds_alternative<uint32_t>(stored.data)) return kInvalidData;
    *value = std::get<uint32_t>(stored.data);
    return S_OK;
  }
  return kFileNotFound;
}

}  // namespace verdiq
