// A registration script: the keys that a module enters below the classes root of the registry.
//
//   HKCR {
//     NoRemove CLSID {
//       ForceRemove {...} = s 'Default value' { val Name = s '%MODULE%' }
//     }
//   }
//
// A NoRemove key is shared with others and outlives the registration. A ForceRemove key is emptied
// of what an earlier registration left before it is written.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace verdiq {

class RegistrationScript {
 public:
  // What stands for each "%NAME%" in names and values.
  using Replacements = std::map<std::u16string, std::u16string, std::less<>>;

  // kInvalidData for a malformed script or an unknown replacement.
  HRESULT Parse(std::u16string_view text, const Replacements& replacements);

  // Each stops at the first failure.
  HRESULT Register(Hive hive) const;
  HRESULT Unregister(Hive hive) const;

 private:
  class Tokens;

  enum class Removal { kWhenUnregistering, kNever, kAlsoBeforeRegistering };

  struct Key {
    std::u16string path;
    Removal removal = Removal::kWhenUnregistering;
    std::vector<RegistryValue> values;
  };

  HRESULT ParseBlock(Tokens& tokens, size_t owner);
  HRESULT ParseKey(Tokens& tokens, size_t parent);

  std::vector<Key> keys_;  // The classes root, then each key before those below it.
};

}  // namespace verdiq
