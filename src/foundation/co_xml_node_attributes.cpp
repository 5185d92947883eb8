// The IQAttributes methods of a node.
#include "foundation/co_xml_node.h"
#include "foundation/prop_descriptions.h"
#include "foundation/props.h"
#include "foundation/xml_writer.h"
#include "platform/result.h"
#include "verdiq/bstr.h"
#include "verdiq/results.h"

namespace verdiq {

HRESULT CoXMLNode::AttrGetCount(int32_t* count) noexcept {
  const auto attributes = static_cast<int32_t>(AttributeCount());
  if (count) *count = attributes;
  return attributes > 0 ? S_OK : S_FALSE;
}

HRESULT CoXMLNode::AttrGetByIndex(int32_t index, BSTR* name, BSTR* value) noexcept {
  return TranslateExceptions([&] {
    const std::optional<Attribute> attribute = AttributeAt(index);
    if (!attribute) return kInvalidIndex;
    CopyTextTo(attribute->name, name);
    CopyTextTo(attribute->value.GetText(), value);
    return S_OK;
  });
}

HRESULT CoXMLNode::AttrRemove(BSTR path) noexcept {
  return TranslateExceptions(
      [&] { return RemovePropByPath(shared_from_this(), TextOf(path)) ? S_OK : kNotFound; });
}

HRESULT CoXMLNode::AttrRemoveAll() noexcept {
  RemoveAttributes();
  return S_OK;
}

template <typename Kind>
HRESULT CoXMLNode::SetTyped(BSTR path, Kind value) noexcept {
  return TranslateExceptions([&] {
    return SetPropValue(shared_from_this(), TextOf(path), PropValue(value)) ? S_OK : E_INVALIDARG;
  });
}

HRESULT CoXMLNode::AttrSet(BSTR path, BSTR value) noexcept { return SetTyped(path, TextOf(value)); }

HRESULT CoXMLNode::AttrBoolSet(BSTR path, BOOL value) noexcept {
  return SetTyped(path, value != 0);
}

HRESULT CoXMLNode::AttrIntSet(BSTR path, int32_t value) noexcept { return SetTyped(path, value); }

HRESULT CoXMLNode::AttrDoubleSet(BSTR path, double value) noexcept { return SetTyped(path, value); }

HRESULT CoXMLNode::AttrGetOrDefault(BSTR path, BOOL* found, BSTR* value) noexcept {
  return TranslateExceptions([&] {
    const XMLNodePtr node = shared_from_this();
    const std::optional<PropValue> own = FindPropValue(node, TextOf(path));
    if (found) *found = own.has_value();
    CopyTextTo(own ? own->GetText() : FindPropInfo(node, TextOf(path), eQIT_Default).value_or(u""),
               value);
    return own ? S_OK : S_FALSE;
  });
}

HRESULT CoXMLNode::AttrGet(BSTR path, BSTR* value) noexcept {
  if (!value) return E_POINTER;
  return TranslateExceptions([&] {
    const std::optional<PropValue> found = FindPropValue(shared_from_this(), TextOf(path));
    if (!found) return kNotFound;
    CopyTextTo(found->GetText(), value);
    return S_OK;
  });
}

template <typename Out, typename Kind>
HRESULT CoXMLNode::GetTyped(BSTR path, Kind (PropValue::*read)() const, Out* value) noexcept {
  if (!value) return E_POINTER;
  return TranslateExceptions([&] {
    const std::optional<PropValue> found = FindPropValue(shared_from_this(), TextOf(path));
    *value = found ? ((*found).*read)() : Kind{};
    return found ? S_OK : kNotFound;
  });
}

HRESULT CoXMLNode::AttrIntGet(BSTR path, int32_t* value) noexcept {
  return GetTyped(path, &PropValue::AsInt, value);
}

HRESULT CoXMLNode::AttrBoolGet(BSTR path, BOOL* value) noexcept {
  return GetTyped(path, &PropValue::AsBool, value);
}

HRESULT CoXMLNode::AttrDoubleGet(BSTR path, double* value) noexcept {
  return GetTyped(path, &PropValue::AsDouble, value);
}

HRESULT CoXMLNode::AttrListSet(BSTR list, int32_t mode) noexcept {
  if (!list) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const XMLNodePtr self = shared_from_this();
    // A list that cannot go in whole leaves the attributes as they were.
    if (!CanSetPropsList(self, TextOf(list))) return E_INVALIDARG;
    if (mode == kReplaceAll) RemoveAttributes();
    return ParsePropsList(self, TextOf(list), ListNames::kPaths);
  });
}

HRESULT CoXMLNode::AttrListGet(BSTR* list) noexcept {
  if (!list) return E_POINTER;
  return TranslateExceptions([&] {
    CopyTextTo(NodeAttributesToText(shared_from_this()), list);
    return S_OK;
  });
}

HRESULT CoXMLNode::AttrClone(IQAttributes** copy) noexcept {
  return TranslateExceptions([&] {
    const XMLNodePtr node = CreateXmlNode(u"m_attributes");
    CopyAttributesTo(*node);
    return NodeInterface(node).CopyTo(copy);
  });
}

HRESULT CoXMLNode::AttrCopyFrom(IQAttributes* source, int32_t mode) noexcept {
  if (!source) return E_INVALIDARG;
  if (source == this) return S_OK;  // Emptying the target would empty the source.
  if (mode == kReplaceAll) RemoveAttributes();
  return TranslateExceptions([&] {
    int32_t count = 0;
    source->AttrGetCount(&count);
    for (int32_t index = 0; index < count; ++index) {
      Bstr name;
      Bstr value;
      if (FAILED(source->AttrGetByIndex(index, name.Put(), value.Put()))) continue;
      const std::optional<PropPath> path = SplitPropPath(name.View());
      const XMLNodePtr owner = path ? GetNode(path->node) : nullptr;
      if (!owner) continue;
      if (mode == kKeepExisting) {
        owner->AddAttributeIfAbsent(path->attribute, PropValue(value.View()));
      } else {
        owner->SetAttribute(path->attribute, PropValue(value.View()));
      }
    }
    return S_OK;
  });
}

HRESULT CoXMLNode::AttrInfoGetCount(int32_t* count) noexcept {
  if (!count) return E_POINTER;
  return TranslateExceptions([&] {
    *count = static_cast<int32_t>(CountPropNames(shared_from_this()));
    return *count > 0 ? S_OK : S_FALSE;
  });
}

HRESULT CoXMLNode::AttrInfoGetByIndex(int32_t index, BSTR* name) noexcept {
  if (index < 0) return E_INVALIDARG;
  if (!name) return E_POINTER;
  return TranslateExceptions([&] {
    const std::optional<std::u16string> found = PropNameAt(shared_from_this(), index);
    if (!found) return kInvalidIndex;
    CopyTextTo(*found, name);
    return S_OK;
  });
}

HRESULT CoXMLNode::AttrInfoGet(BSTR name, eQInfoType type, BSTR* info) noexcept {
  if (TextOf(name).empty() || type < eQIT_Help || type > eQIT_Max) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const std::optional<std::u16string> text = FindPropInfo(shared_from_this(), TextOf(name), type);
    if (!text) return S_FALSE;
    CopyTextTo(*text, info);
    return text->empty() ? S_FALSE : S_OK;
  });
}

HRESULT CoXMLNode::AttrOptionInfoGet(BSTR name, BSTR option, BSTR item, BSTR* info) noexcept {
  if (TextOf(name).empty() || TextOf(option).empty()) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const XMLNodePtr description =
        FindOptionDescription(shared_from_this(), TextOf(name), TextOf(option));
    if (!description) return S_FALSE;
    if (!info) return E_POINTER;
    const std::u16string_view wanted = TextOf(item);
    CopyTextTo(wanted.empty() ? description->Text() : GetPropString(description, wanted), info);
    return S_OK;
  });
}

}  // namespace verdiq
