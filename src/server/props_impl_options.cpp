// The IQProps methods that treat a property as a choice among its described values.
#include <algorithm>
#include <vector>

#include "foundation/prop_descriptions.h"
#include "foundation/props.h"
#include "platform/result.h"
#include "server/props_impl.h"
#include "verdiq/bstr.h"
#include "verdiq/results.h"

namespace verdiq {
namespace {

std::vector<std::u16string> OptionsOf(const XMLNodePtr& root, BSTR name) {
  constexpr size_t kNone = std::u16string::npos;
  const std::u16string list = FindPropInfo(root, TextOf(name), eQIT_Values).value_or(u"");
  // Between bars an option may hold blanks and commas.
  const char16_t* separators = list.find(u'|') != kNone ? u"|" : u" \r\n\t;,";
  std::vector<std::u16string> options;
  for (size_t start = list.find_first_not_of(separators); start != kNone;) {
    const size_t end = list.find_first_of(separators, start);
    options.push_back(list.substr(start, end - start));
    start = list.find_first_not_of(separators, end);
  }
  return options;
}

std::optional<std::u16string> OptionAt(const XMLNodePtr& root, BSTR name, int32_t index) {
  const std::vector<std::u16string> options = OptionsOf(root, name);
  if (index < 0 || index >= std::ssize(options)) return std::nullopt;
  return options[index];
}

void HandOutOption(const XMLNodePtr& root, BSTR name, std::u16string_view text, BSTR* option,
                   BSTR* help) {
  const XMLNodePtr description = FindOptionDescription(root, TextOf(name), text);
  CopyTextTo(text, option);
  if (help) *help = description ? Bstr(description->Text()).Detach() : nullptr;
}

}  // namespace

HRESULT IQPropsImpl::PropsOptionGetCount(BSTR name, int32_t* count) noexcept {
  if (!count) return E_POINTER;
  return TranslateExceptions([&] {
    *count = static_cast<int32_t>(OptionsOf(root_, name).size());
    return S_OK;
  });
}

HRESULT IQPropsImpl::PropsOptionGetByIndex(BSTR name, int32_t index, BSTR* option,
                                           BSTR* help) noexcept {
  return TranslateExceptions([&] {
    const std::optional<std::u16string> text = OptionAt(root_, name, index);
    if (!text) return kInvalidIndex;
    HandOutOption(root_, name, *text, option, help);
    return S_OK;
  });
}

HRESULT IQPropsImpl::PropsOptionSetByIndex(BSTR name, int32_t index) noexcept {
  return TranslateExceptions([&] {
    const std::optional<std::u16string> text = OptionAt(root_, name, index);
    return text ? PropsSet(name, Bstr(*text)) : kInvalidIndex;
  });
}

HRESULT IQPropsImpl::PropsOptionGet(BSTR name, int32_t* index, BSTR* option, BSTR* help) noexcept {
  if (index) *index = -1;
  return TranslateExceptions([&] {
    const std::optional<PropValue> value = FindPropValue(root_, TextOf(name));
    if (!value) return kFileNotFound;
    const std::u16string text = value->GetText();
    const std::vector<std::u16string> options = OptionsOf(root_, name);
    const auto found = std::find(options.begin(), options.end(), text);
    if (index && found != options.end()) *index = static_cast<int32_t>(found - options.begin());
    HandOutOption(root_, name, text, option, help);
    return S_OK;
  });
}

}  // namespace verdiq
