#include "foundation/props.h"

#include <algorithm>
#include <utility>

#include "foundation/names.h"
#include "foundation/xml_characters.h"

namespace verdiq {
namespace {

template <typename IsEnd>
std::u16string_view TakeUntil(std::u16string_view& text, IsEnd is_end) {
  const auto length =
      static_cast<size_t>(std::find_if(text.begin(), text.end(), is_end) - text.begin());
  const std::u16string_view taken = text.substr(0, length);
  text.remove_prefix(length);
  return taken;
}

void SkipSpace(std::u16string_view& text) { text = TrimStart(text, IsXmlSpace); }

// A quoted value runs to its closing quote, or to the end of the text without one.
std::u16string_view TakeValue(std::u16string_view& text) {
  if (!IsQuote(text.front())) return TakeUntil(text, IsXmlSpace);
  const size_t close = std::min(FindClosingQuote(text, 0), text.size());
  const std::u16string_view value = text.substr(1, close - 1);
  text.remove_prefix(std::min(close + 1, text.size()));
  return value;
}

struct Pair {
  std::u16string_view name;
  std::u16string_view value;
};

std::optional<Pair> TakePair(std::u16string_view& text) {
  for (SkipSpace(text); !text.empty(); SkipSpace(text)) {
    const auto name = TakeUntil(text, [](char16_t c) { return IsXmlSpace(c) || c == u'='; });
    SkipSpace(text);
    if (!text.starts_with(u'=')) continue;
    text.remove_prefix(1);
    SkipSpace(text);
    if (text.empty()) break;
    const std::u16string_view value = TakeValue(text);
    if (!name.empty()) return Pair{name, value};
  }
  return std::nullopt;
}

}  // namespace

std::optional<PropValue> FindPropValue(const XMLNodePtr& node, std::u16string_view path) {
  const std::optional<PropPath> prop = SplitPropPath(path);
  const XMLNodePtr owner = node && prop ? node->GetNode(prop->node) : nullptr;
  return owner ? owner->AttributeValue(prop->attribute) : std::nullopt;
}

std::optional<PropValue> FindInheritedAttribute(const XMLNodePtr& node, std::u16string_view name) {
  if (name.find(kPathSeparator) != std::u16string_view::npos) return std::nullopt;
  for (XMLNodePtr owner = node; owner; owner = owner->Parent()) {
    if (std::optional<PropValue> value = owner->AttributeValue(name)) return value;
  }
  return std::nullopt;
}

int GetPropOptionIndex(const XMLNodePtr& node, std::u16string_view path,
                       std::span<const std::u16string_view> options) {
  const std::optional<PropValue> value = FindPropValue(node, path);
  return value ? FindStringIndex(value->GetText(), options) : -1;
}

bool SetPropValue(const XMLNodePtr& node, std::u16string_view path, PropValue value) {
  const std::optional<PropPath> prop = SplitPropPath(path);
  const XMLNodePtr owner = node && prop ? node->FindOrCreate(prop->node) : nullptr;
  if (!owner) return false;
  owner->SetAttribute(prop->attribute, std::move(value));
  return true;
}

bool RemovePropByPath(const XMLNodePtr& node, std::u16string_view path) {
  const std::optional<PropPath> prop = SplitPropPath(path);
  const XMLNodePtr owner = node && prop ? node->GetNode(prop->node) : nullptr;
  return owner && owner->RemoveAttribute(prop->attribute);
}

bool CanSetPropsList(const XMLNodePtr& node, std::u16string_view text) {
  while (const std::optional<Pair> pair = TakePair(text)) {
    const std::optional<PropPath> prop = SplitPropPath(pair->name);
    if (!prop || !node->CanCreate(prop->node)) return false;
  }
  return true;
}

HRESULT ParsePropsList(const XMLNodePtr& node, std::u16string_view text, ListNames names) {
  if (names == ListNames::kPaths && !CanSetPropsList(node, text)) return E_INVALIDARG;
  HRESULT result = S_FALSE;
  while (const std::optional<Pair> pair = TakePair(text)) {
    if (names == ListNames::kAttributes) {
      node->SetAttribute(pair->name, PropValue(pair->value));
    } else if (!SetPropString(node, pair->name, pair->value)) {
      return E_INVALIDARG;
    }
    result = S_OK;
  }
  return result;
}

XMLNodePtr ParseProps(std::u16string_view text) {
  XMLNodePtr props = CreateXmlNode(u"props");
  ParsePropsList(props, text);
  return props;
}

}  // namespace verdiq
