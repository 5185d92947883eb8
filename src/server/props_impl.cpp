/*
 * Serves a tree of XML nodes as named properties: a path leads to an attribute or to a node, and
 * an empty path stands for the whole tree when reading or writing. Public calls take lock_, shared
 * for reading and exclusive for changes, and the private helpers rely on their caller holding it.
 * Enumeration shows either what a node stores or what its descriptions name, and counting and
 * indexing make that choice in the same way so that their indexes agree.
 */
#include "server/props_impl.h"

#include "foundation/co_xml_node.h"
#include "foundation/prop_descriptions.h"
#include "foundation/props.h"
#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "platform/result.h"
#include "platform/unicode.h"
#include "server/module_info.h"
#include "verdiq/bstr.h"
#include "verdiq/results.h"

namespace verdiq {
namespace {

// One step of an enumeration.
struct Entry {
  std::u16string name;
  std::optional<std::u16string> value;
  bool is_node = false;
};

// A name that is described but has no value found still gives an entry, with the value left out.
std::optional<Entry> DescribedEntryAt(const XMLNodePtr& node, int32_t index) {
  const std::optional<std::u16string> name = PropNameAt(node, index);
  if (!name) return std::nullopt;
  const std::optional<PropValue> value = FindPropValue(node, *name);
  return Entry{*name, value ? std::optional(value->GetText()) : std::nullopt};
}

// The attributes, then the child elements.
std::optional<Entry> StoredEntryAt(const XMLNodePtr& node, int32_t index) {
  if (const auto attribute = node->AttributeAt(index)) {
    return Entry{attribute->name, attribute->value.GetText()};
  }
  // Child elements are numbered on from the attributes: with 2 attributes, index 3 is element 1.
  // The 64-bit subtraction cannot overflow, even for the lowest index.
  const XMLNodePtr element = node->ElementAt(index - static_cast<int64_t>(node->AttributeCount()));
  if (!element) return std::nullopt;
  return Entry{element->Name(), element->Text(), true};
}

}  // namespace

HRESULT IQPropsImpl::PropsSet(BSTR name, BSTR value) noexcept {
  const std::u16string_view path = TextOf(name);
  // An empty text passes here; only a null one is refused along with an empty name.
  if (path.empty() && !value) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const std::u16string_view text = TextOf(value);
    const ExclusiveGuard guard(lock_);
    if (path.empty()) return SetPropsFromText(root_, text);
    if (!EqualsIgnoreCase(path, u"_info_enum_")) return SetProperty(path, text);
    // An empty text withdraws the choice, and each node decides for itself again.
    enumerate_descriptions_ = text.empty() ? std::nullopt : std::optional(ParseBool(text));
    return S_OK;
  });
}

// A path that already names a node changes that node's text; otherwise the value is stored as a
// property. The caller holds lock_ exclusively.
HRESULT IQPropsImpl::SetProperty(std::u16string_view path, std::u16string_view value) {
  if (const XMLNodePtr node = root_->GetNode(path)) {
    node->SetText(value);
    return S_OK;
  }
  if (!ReadsBackAsProperty(path) || !SetPropString(root_, path, value)) return E_INVALIDARG;

  // A property that has just turned into a node keeps its value as the node's text.
  const std::u16string_view owner_path = SplitPropPath(path)->node;
  // Looked up after the new property is stored, because only that step can have created the
  // owner's node. The text is copied to the node before the old property goes.
  const std::optional<PropValue> former = FindPropValue(root_, owner_path);
  if (const XMLNodePtr owner = former ? root_->GetNode(owner_path) : nullptr) {
    owner->SetText(former->GetText());
    RemovePropByPath(root_, owner_path);
  }
  return S_OK;
}

HRESULT IQPropsImpl::PropsGet(BSTR name, BSTR* value) noexcept {
  if (!value) return E_POINTER;
  return TranslateExceptions([&] {
    const SharedGuard guard(lock_);
    const std::optional<std::u16string> text = FindText(TextOf(name));
    // An unknown name leaves *value untouched.
    if (!text) return S_FALSE;
    CopyTextTo(*text, value);
    return S_OK;
  });
}

// The order settles clashes: module facts hide stored properties of the same name, and a property
// hides a node. A node without text answers with its attributes as text.
std::optional<std::u16string> IQPropsImpl::FindText(std::u16string_view name) const {
  if (name.empty()) return SerializeXml(root_);
  if (std::optional<std::u16string> info = FindModuleInfo(name)) return info;
  if (const std::optional<PropValue> value = FindPropValue(root_, name)) return value->GetText();
  const XMLNodePtr node = root_->GetNode(name);
  if (!node) return std::nullopt;
  const std::u16string text = node->Text();
  return text.empty() ? NodeAttributesToText(node) : text;
}

// An explicit choice holds for every node; without one, a node lists descriptions if it has an
// info child.
bool IQPropsImpl::EnumeratesDescriptions(const XMLNodeImpl& node) const {
  return enumerate_descriptions_.value_or(node.FindChild(kInfoNodeName) != nullptr);
}

HRESULT IQPropsImpl::PropsGetCount(BSTR node_name, int32_t* count) noexcept {
  if (!count) return E_POINTER;
  return TranslateExceptions([&] {
    const SharedGuard guard(lock_);
    const XMLNodePtr node = root_->GetNode(TextOf(node_name));
    // The name "_info_" has no count unless a node bears it, so its entries are read until an
    // index fails.
    if (!node) return E_INVALIDARG;
    *count = static_cast<int32_t>(EnumeratesDescriptions(*node)
                                      ? CountPropNames(node)
                                      : node->AttributeCount() + node->ElementCount());
    return S_OK;
  });
}

HRESULT IQPropsImpl::PropsGetByIndex(BSTR node_name, int32_t index, BSTR* name, BSTR* value,
                                     BOOL* is_node) noexcept {
  if (is_node) *is_node = false;
  return TranslateExceptions([&] {
    const SharedGuard guard(lock_);
    const XMLNodePtr node = root_->GetNode(TextOf(node_name));
    std::optional<Entry> entry;
    if (node) {
      entry = EnumeratesDescriptions(*node) ? DescribedEntryAt(node, index)
                                            : StoredEntryAt(node, index);
    } else if (EqualsIgnoreCase(TextOf(node_name), u"_info_")) {
      // Reached only when no node has this name; it lists the root's descriptions whatever mode is
      // set.
      entry = DescribedEntryAt(root_, index);
    }
    // For an existing node the error tells a bad index from a bad name. Past the end of "_info_"
    // it is E_INVALIDARG.
    if (!entry) return node ? kInvalidIndex : E_INVALIDARG;

    CopyTextTo(entry->name, name);
    // Only "_info_" tells a property without a value from an empty one, by writing nothing.
    if (node || entry->value) CopyTextTo(entry->value.value_or(u""), value);
    if (is_node) *is_node = entry->is_node;
    return S_OK;
  });
}

HRESULT IQPropsImpl::PropsRemove(BSTR name) noexcept {
  return TranslateExceptions([&] {
    const std::u16string_view path = TextOf(name);
    const ExclusiveGuard guard(lock_);
    if (EqualsIgnoreCase(path, u"_all_props_")) {
      root_->RemoveAttributes();
    } else if (EqualsIgnoreCase(path, u"_all_nodes_")) {
      root_->RemoveChildren();
    } else if (!RemovePropByPath(root_, path) && !root_->RemoveNode(path)) {
      return E_INVALIDARG;
    }
    return S_OK;
  });
}

HRESULT IQPropsImpl::PropsInfoGet(BSTR name, eQInfoType kind, BSTR* text) noexcept {
  const SharedGuard guard(lock_);
  return NodeInterface(root_)->AttrInfoGet(name, kind, text);
}

}  // namespace verdiq
