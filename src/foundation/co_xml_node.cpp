#include "foundation/co_xml_node.h"

#include <optional>
#include <utility>

#include "foundation/prop_descriptions.h"
#include "foundation/prop_path.h"
#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "platform/result.h"
#include "platform/unicode.h"
#include "verdiq/bstr.h"
#include "verdiq/results.h"

namespace verdiq {
namespace {

void HandOut(const XMLNodePtr& node, IQNode** out) {
  if (out) *out = NodeInterface(node).Detach();
}

}  // namespace

XMLNodePtr CreateXmlNode(std::u16string_view name) { return std::make_shared<CoXMLNode>(name); }

ComPtr<IQNode> NodeInterface(const XMLNodePtr& node) { return static_cast<CoXMLNode*>(node.get()); }

HRESULT CoXMLNode::QueryInterface(REFIID iid, void** object) noexcept {
  if (!object) return E_POINTER;
  const bool answered = iid == IID_IUnknown || iid == IID_IQAttributes || iid == IID_IQNode;
  *object = answered ? ComPtr<IQNode>(this).Detach() : nullptr;
  return answered ? S_OK : E_NOINTERFACE;
}

ULONG CoXMLNode::AddRef() noexcept {
  const std::lock_guard guard(references_mutex_);
  if (references_ == 0) share_ = shared_from_this();
  return ++references_;
}

ULONG CoXMLNode::Release() noexcept {
  XMLNodePtr last_share;  // May destroy the node, so it must outlive the guard.
  const std::lock_guard guard(references_mutex_);
  if (--references_ == 0) last_share = std::move(share_);
  return references_;
}

HRESULT CoXMLNode::NodeNameGet(BSTR* name) noexcept {
  if (!name) return E_POINTER;
  return TranslateExceptions([&] {
    CopyTextTo(Name(), name);
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeNameSet(BSTR name) noexcept {
  if (TextOf(name).empty()) return E_INVALIDARG;
  return TranslateExceptions([&] {
    SetName(TextOf(name));
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeTextGet(BSTR* text) noexcept {
  if (!text) return E_POINTER;
  return TranslateExceptions([&] {
    CopyTextTo(Text(), text);
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeTextSet(BSTR text) noexcept {
  return TranslateExceptions([&] {
    SetText(TextOf(text));
    return S_OK;
  });
}

HRESULT CoXMLNode::NodePathGet(BSTR* path, IUnknown* ancestor) noexcept {
  return TranslateExceptions([&] {
    const ComPtr<IUnknown> identity = Query<IUnknown>(ancestor);
    XMLNodePtr top = Parent();
    while (top && NodeInterface(top).Get() != identity.Get()) top = top->Parent();
    CopyTextTo(GetPath(top.get()), path);
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeParentGet(IQNode** parent) noexcept {
  const XMLNodePtr node = Parent();
  return node ? NodeInterface(node).CopyTo(parent) : S_FALSE;
}

HRESULT CoXMLNode::NodeDetach() noexcept {
  return TranslateExceptions([&] {
    const XMLNodePtr parent = Parent();
    if (!parent) return S_FALSE;
    Clear();
    parent->RemoveChild(shared_from_this());
    return S_OK;
  });
}

std::vector<XMLNodePtr> CoXMLNode::VisibleElements() const {
  std::vector<XMLNodePtr> elements = Elements();
  std::erase_if(elements, [](const XMLNodePtr& child) {
    return EqualsIgnoreCase(child->Name(), kInfoNodeName);
  });
  return elements;
}

HRESULT CoXMLNode::NodeChildGetCount(int32_t* count) noexcept {
  if (!count) return E_POINTER;
  return TranslateExceptions([&] {
    *count = static_cast<int32_t>(VisibleElements().size());
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeChildGetByIndex(int32_t index, BSTR* name, IQNode** child) noexcept {
  return TranslateExceptions([&] {
    const std::vector<XMLNodePtr> elements = VisibleElements();
    if (index < 0 || index >= std::ssize(elements)) return kInvalidIndex;
    CopyTextTo(elements[index]->Name(), name);
    HandOut(elements[index], child);
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeAdd(BSTR path, BSTR text, IQNode** child) noexcept {
  return TranslateExceptions([&] {
    const std::optional<PathComponents> components = SplitPath(TextOf(path));
    if (!components || components->empty()) return E_INVALIDARG;
    // A well-formed path fails only where the new node would lie too deep.
    const XMLNodePtr node = AddNodeAtPath(TextOf(path));
    if (!node) return E_FAIL;
    node->AppendText(TextOf(text));
    HandOut(node, child);
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeGet(BSTR path, BOOL create, IQNode** node) noexcept {
  if (TextOf(path).empty()) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const XMLNodePtr found = create ? FindOrCreate(TextOf(path)) : GetNode(TextOf(path));
    if (!found) return create ? E_INVALIDARG : kNotFound;
    HandOut(found, node);
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeRemove(BSTR path) noexcept {
  if (TextOf(path).empty()) return E_INVALIDARG;
  return TranslateExceptions([&] { return RemoveNode(TextOf(path)) ? S_OK : S_FALSE; });
}

HRESULT CoXMLNode::NodeClear(BOOL attributes_too) noexcept {
  RemoveChildren();
  if (attributes_too) RemoveAttributes();
  return S_OK;
}

HRESULT CoXMLNode::NodeXmlSet(BSTR xml, BOOL take_name) noexcept {
  if (!xml) return E_INVALIDARG;
  return TranslateExceptions([&] {
    const std::u16string old_name = Name();
    const HRESULT result = ParseXmlElement(shared_from_this(), TextOf(xml));
    if (!take_name) SetName(old_name);
    return result;
  });
}

HRESULT CoXMLNode::NodeXmlGet(BSTR* xml) noexcept {
  if (!xml) return E_POINTER;
  return TranslateExceptions([&] {
    CopyTextTo(SerializeXml(shared_from_this()), xml);
    return S_OK;
  });
}

HRESULT CoXMLNode::NodeClone(IQNode** copy) noexcept {
  return TranslateExceptions([&] { return NodeInterface(Clone()).CopyTo(copy); });
}

HRESULT CoXMLNode::NodeReserved(void* /*first*/, void* /*second*/) noexcept { return E_NOTIMPL; }

// A node's own description would come from an info node attached to it or to an ancestor, and no
// node is given one.
HRESULT CoXMLNode::NodeInfoGet(BSTR, BSTR* info) noexcept { return info ? S_FALSE : E_POINTER; }

}  // namespace verdiq
