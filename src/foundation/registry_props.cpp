#include "foundation/registry_props.h"

#include <vector>

#include "foundation/numbers.h"
#include "foundation/props.h"

namespace verdiq {
namespace {

std::optional<std::u16string> TextOfValue(const RegistryValue& value) {
  if (const auto* text = std::get_if<std::u16string>(&value.data)) return *text;
  if (const auto* dword = std::get_if<uint32_t>(&value.data)) {
    return FormatDecimal(static_cast<int32_t>(*dword));
  }
  if (const auto* qword = std::get_if<uint64_t>(&value.data)) {
    return FormatDecimal(static_cast<int64_t>(*qword));
  }
  return std::nullopt;
}

RegistryValue ValueOfAttribute(const XMLNodeImpl::Attribute& attribute) {
  const std::u16string text = attribute.value.GetText();
  const int32_t dword = attribute.value.AsInt();
  if (PropValue(dword).GetText() == text) return {attribute.name, static_cast<uint32_t>(dword)};
  const uint64_t qword = attribute.value.AsUInt64();
  if (PropValue(qword).GetText() == text) return {attribute.name, qword};
  return {attribute.name, text};
}

}  // namespace

void LoadPropsFromRegistry(const XMLNodePtr& node, Hive hive, std::u16string_view key) {
  std::vector<RegistryValue> values;
  if (FAILED(ReadRegistryKey(hive, key, &values))) return;
  for (const RegistryValue& value : values) {
    // The default value has no name, so it is no path and sets nothing.
    if (const auto text = TextOfValue(value)) SetPropString(node, value.name, *text);
  }
}

HRESULT SavePropsToRegistry(const XMLNodePtr& node, Hive hive, std::u16string_view key,
                            ExistingValues existing) {
  if (!node) return E_POINTER;
  std::vector<RegistryValue> values;
  if (const std::u16string text = node->Text(); !text.empty()) values.push_back({u"", text});
  for (const XMLNodeImpl::Attribute& attribute : node->Attributes()) {
    values.push_back(ValueOfAttribute(attribute));
  }
  return WriteRegistryKey(hive, key, values, existing);
}

}  // namespace verdiq
