// The input as the user's registry file, from which a new keyer takes its settings.
#include <algorithm>

#include "platform/linux/hive_text.h"
#include "support/objects.h"

namespace verdiq::fuzz {
namespace {

// What the hive holds, whichever lines it was read from.
bool SameKeysAndValues(const HiveContents& a, const HiveContents& b) {
  // Given both ends, std::equal also returns false when the numbers of keys differ. The kept
  // source lines are left out, as they may differ for equal contents.
  return std::equal(a.keys.begin(), a.keys.end(), b.keys.begin(), b.keys.end(),
                    [](const auto& x, const auto& y) {
                      return x.first == y.first && x.second.path == y.second.path &&
                             x.second.values == y.second.values;
                    });
}

}  // namespace

void Fuzz(Input input) {
  const ByteSpan file = input.Rest();
  const HiveContents hive = ParseHive({reinterpret_cast<const char*>(file.data()), file.size()});
  Check(ParseHive(FormatHive(hive)) == hive, "writing the file back loses nothing");
  // With the kept lines cleared, FormatHive has to write each key from its parsed path and values,
  // which the check above does not ask of it.
  HiveContents rewritten = hive;
  for (auto& [folded_path, key] : rewritten.keys) {
    key.path_line.clear();
    key.value_lines.clear();
  }
  Check(SameKeysAndValues(ParseHive(FormatHive(rewritten)), hive),
        "every key and value written anew reads back as it was");

  // Must come before NewKeyer, as the keyer takes its settings from this file.
  WriteScratchFile(u"user.registry", file);
  const auto keyer = NewKeyer();
  Bstr settings;
  Check(Query<IQProps>(keyer)->PropsGet(nullptr, settings.Put()) == S_OK, "settings can be read");
  if (hive.keys.empty()) return;

  // Refers into the parsed copy, so the path stays valid after the key is deleted.
  const std::u16string& path = hive.keys.begin()->second.path;
  std::vector<RegistryValue> values;
  Check(DeleteRegistryKey(Hive::kCurrentUser, path) == S_OK &&
            ReadRegistryKey(Hive::kCurrentUser, path, &values) == kFileNotFound,
        "every key can be deleted");
}

}  // namespace verdiq::fuzz
