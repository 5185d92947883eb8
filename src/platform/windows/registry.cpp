#include "platform/registry.h"

#include <cstring>
#include <memory>

#include "platform/windows/wide_text.h"

namespace verdiq {
namespace {

// A value with a longer name is not read.
constexpr DWORD kNameBufferLength = 520;

struct KeyCloser {
  void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

HKEY RootOf(Hive hive) {
  return hive == Hive::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

HRESULT ResultOf(LSTATUS status) { return HRESULT_FROM_WIN32(status); }

template <class Number>
void DecodeNumber(std::span<const BYTE> bytes, RegistryValue* value) {
  Number number = 0;
  if (bytes.size() != sizeof number) return;
  std::memcpy(&number, bytes.data(), sizeof number);
  value->data = number;
}

void DecodeText(std::span<const BYTE> bytes, RegistryValue* value) {
  if (bytes.empty() || bytes.size() % 2 != 0) return;
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), bytes.size());
  if (text.back() == u'\0') value->data = std::u16string(text.c_str());
}

RegistryValue ReadValue(HKEY key, const wchar_t* name, DWORD size) {
  RegistryValue value{FromWide(name), {}};
  std::vector<BYTE> bytes(size);
  DWORD type = REG_NONE;
  if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) {
    return value;
  }
  bytes.resize(size);
  if (type == REG_DWORD) DecodeNumber<uint32_t>(bytes, &value);
  if (type == REG_QWORD) DecodeNumber<uint64_t>(bytes, &value);
  if (type == REG_SZ || type == REG_EXPAND_SZ) DecodeText(bytes, &value);
  return value;
}

HRESULT WriteValue(HKEY key, const RegistryValue& value) {
  const auto set = [&](DWORD type, const void* data, size_t size) {
    return ResultOf(RegSetValueExW(key, ToWide(value.name).c_str(), 0, type,
                                   static_cast<const BYTE*>(data), static_cast<DWORD>(size)));
  };
  if (const auto* text = std::get_if<std::u16string>(&value.data)) {
    return set(REG_SZ, text->c_str(), (text->size() + 1) * sizeof(char16_t));
  }
  if (const auto* dword = std::get_if<uint32_t>(&value.data)) return set(REG_DWORD, dword, 4);
  if (const auto* qword = std::get_if<uint64_t>(&value.data)) return set(REG_QWORD, qword, 8);
  return S_OK;
}

// Of any type. A value that cannot be asked about counts as there, so that it is left alone.
bool HasValue(HKEY key, std::u16string_view name) {
  return RegQueryValueExW(key, ToWide(name).c_str(), nullptr, nullptr, nullptr, nullptr) !=
         ERROR_FILE_NOT_FOUND;
}

}  // namespace

HRESULT ReadRegistryKey(Hive hive, std::u16string_view path, std::vector<RegistryValue>* values) {
  values->clear();
  HKEY opened = nullptr;
  RETURN_IF_FAILED(
      ResultOf(RegOpenKeyExW(RootOf(hive), ToWide(path).c_str(), 0, KEY_READ, &opened)));
  const OpenKey key(opened);
  for (DWORD index = 0;; ++index) {
    wchar_t name[kNameBufferLength];
    DWORD length = kNameBufferLength;
    DWORD size = 0;
    const LSTATUS status =
        RegEnumValueW(key.get(), index, name, &length, nullptr, nullptr, nullptr, &size);
    // A name too long for the buffer is passed over; the values after it are still read.
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return S_OK;
    values->push_back(ReadValue(key.get(), name, size));
  }
}

HRESULT WriteRegistryKey(Hive hive, std::u16string_view path, std::span<const RegistryValue> values,
                         ExistingValues existing) {
  HKEY opened = nullptr;
  RETURN_IF_FAILED(ResultOf(RegCreateKeyExW(RootOf(hive), ToWide(path).c_str(), 0, nullptr, 0,
                                            KEY_READ | KEY_WRITE, nullptr, &opened, nullptr)));
  const OpenKey key(opened);
  for (const RegistryValue& value : values) {
    // The system cannot add a value only where it is missing: between the two calls another
    // writer may store the name, and then loses it.
    if (existing == ExistingValues::kKeep && HasValue(key.get(), value.name)) continue;
    RETURN_IF_FAILED(WriteValue(key.get(), value));
  }
  return S_OK;
}

HRESULT DeleteRegistryKey(Hive hive, std::u16string_view path) {
  if (path.empty()) return S_FALSE;  // To the system an empty path would mean the whole hive.
  const LSTATUS status = RegDeleteTreeW(RootOf(hive), ToWide(path).c_str());
  return status == ERROR_FILE_NOT_FOUND ? S_FALSE : ResultOf(status);
}

}  // namespace verdiq
