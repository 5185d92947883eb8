// The keyer's settings in the types of the system's registry that the module itself never writes.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "server/built_module.h"

namespace verdiq {
namespace {

// Stores settings as expandable text and as binary, makes a keyer over them, and checks that its
// reading and its filling in of defaults leave each stored name, type and byte alone. The values
// must be in the registry before the keyer is created. The test works on the current user's real
// key, so it deletes that key at both ends.
constexpr wchar_t kSettingsKey[] = L"Software\\Vantrel\\Tesmora\\Verdiq";

struct StoredValue {
  std::wstring name;
  DWORD type;
  std::vector<BYTE> bytes;

  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

void PrintTo(const StoredValue& value, std::ostream* out) {
  *out << "type " << value.type << ", " << value.bytes.size() << " bytes";
}

// Counts the terminator, which registry text is stored with, so `text` must view a null-terminated
// string: "red" gives (3 + 1) * 2 = 8 bytes, and an empty text 2.
std::vector<BYTE> BytesOfText(std::wstring_view text) {
  const auto* first = reinterpret_cast<const BYTE*>(text.data());
  return {first, first + (text.size() + 1) * sizeof(wchar_t)};
}

StoredValue Query(HKEY key, const std::wstring& name) {
  StoredValue value{name, REG_NONE, std::vector<BYTE>(256)};
  auto size = static_cast<DWORD>(value.bytes.size());
  // `size` goes in as the room, 256 bytes, and comes back as the length stored. This call doesn't
  // expand %TEMP%, so the bytes compare as they were written.
  EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.bytes.data(), &size),
            ERROR_SUCCESS);
  value.bytes.resize(size);
  return value;
}

TEST(StoredSettings, KeepTheirTypesAfterAKeyerIsMade) {
  DeleteRegistryKey(Hive::kCurrentUser, u"Software\\Vantrel\\Tesmora\\Verdiq");
  const std::vector<StoredValue> stored = {
      {L"background", REG_EXPAND_SZ, BytesOfText(L"red")},
      {L"path", REG_EXPAND_SZ, BytesOfText(L"%TEMP%\\keys")},
      {L"detect.threshold", REG_BINARY, {1, 2, 3}},
  };
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  for (const StoredValue& value : stored) {
    ASSERT_EQ(RegSetValueExW(key, value.name.c_str(), 0, value.type, value.bytes.data(),
                             static_cast<DWORD>(value.bytes.size())),
              ERROR_SUCCESS);
  }
  Bstr background;
  EXPECT_OK(BuiltModule::Shared()
                .Create<IQProps>(CLSID_Verdiq)
                ->PropsGet(Bstr(u"background"), background.Put()));
  EXPECT_EQ(background.View(), u"red");
  // The type counts too: the same text written back as REG_SZ would fail here.
  for (const StoredValue& value : stored) EXPECT_EQ(Query(key, value.name), value) << value.name;
  // The defaults that were missing are added.
  EXPECT_EQ(Query(key, L"keying.borders"),
            (StoredValue{L"keying.borders", REG_SZ, BytesOfText(L"")}));
  RegCloseKey(key);
  DeleteRegistryKey(Hive::kCurrentUser, u"Software\\Vantrel\\Tesmora\\Verdiq");
}

}  // namespace
}  // namespace verdiq
