// A registry hive in memory, and the text of its file:
//
//   [Software\Vantrel\Tesmora\Verdiq]
//   background=text:checker
//   detect.blocks=dword:48
//
// The third type is "qword". A UTF-16 unit outside printable ASCII, or one of % = [, is written as
// % and four hexadecimal digits.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace verdiq {

struct HiveKey {
  std::u16string path;
  std::vector<RegistryValue> values;

  friend bool operator==(const HiveKey&, const HiveKey&) = default;
};

// By path with the case folded. The keys above a listed one exist without being listed.
using HiveKeys = std::map<std::u16string, HiveKey>;

// Passes over lines that it cannot read, so that one bad edit does not cost the rest.
HiveKeys ParseHive(std::string_view text);
std::string FormatHive(const HiveKeys& keys);

}  // namespace verdiq
