// The input as the user's registry file, from which a new keyer takes its settings.
#include "platform/linux/hive_text.h"
#include "support/objects.h"

namespace verdiq::fuzz {

void Fuzz(Input input) {
  const ByteSpan file = input.Rest();
  const HiveContents hive = ParseHive({reinterpret_cast<const char*>(file.data()), file.size()});
  Check(ParseHive(FormatHive(hive)) == hive, "writing the file back loses nothing");

  WriteScratchFile(u"user.registry", file);
  const auto keyer = NewKeyer();
  Bstr settings;
  Check(Query<IQProps>(keyer)->PropsGet(nullptr, settings.Put()) == S_OK, "settings can be read");
  if (hive.keys.empty()) return;

  const std::u16string& path = hive.keys.begin()->second.path;
  std::vector<RegistryValue> values;
  Check(DeleteRegistryKey(Hive::kCurrentUser, path) == S_OK &&
            ReadRegistryKey(Hive::kCurrentUser, path, &values) == kFileNotFound,
        "every key can be deleted");
}

}  // namespace verdiq::fuzz
