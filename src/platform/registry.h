// The registry: the system's on Windows, one file a hive on Linux. A key's path has backslashes,
// and names are compared without case.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/variant.h"

namespace verdiq {

enum class Hive { kCurrentUser, kLocalMachine };

// Where a hive keeps its class registrations.
inline constexpr std::u16string_view kClassesKey = u"Software\\Classes";

struct RegistryValue {
  std::u16string name;  // Empty for the key's default value.
  // A value of any other type, or a malformed one, reads as `monostate` and is never written.
  Variant<std::monostate, std::u16string, uint32_t, uint64_t> data;

  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// The values of a key. kFileNotFound when there is no such key.
HRESULT ReadRegistryKey(Hive hive, std::u16string_view path, std::vector<RegistryValue>* values);

// What a write does where the key has a value of the same name already, of any type.
enum class ExistingValues { kReplace, kKeep };

// Creates the key if need be and sets these values; its others stay. With kKeep only the names
// that the key lacks are added, so that no value that someone else stores meanwhile is replaced.
HRESULT WriteRegistryKey(Hive hive, std::u16string_view path, std::span<const RegistryValue> values,
                         ExistingValues existing = ExistingValues::kReplace);

// Removes the key and all below it. S_FALSE when there is no such key.
HRESULT DeleteRegistryKey(Hive hive, std::u16string_view path);

// One 32-bit value. kFileNotFound when it is absent, kInvalidData when it has another type.
HRESULT RegQueryDword(Hive hive, std::u16string_view path, std::u16string_view name,
                      uint32_t* value);

}  // namespace verdiq
