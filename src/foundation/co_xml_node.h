// A node as a COM object. Every node of a tree is one, so a node has one identity for its users.
#pragma once

#include <mutex>

#include "foundation/xml_node.h"
#include "platform/module.h"
#include "verdiq/com_ptr.h"
#include "verdiq/node.h"

namespace verdiq {

// The node's COM face; empty for a null node. It keeps the node alive, but not the node's parent.
ComPtr<IQNode> NodeInterface(const XMLNodePtr& node);

class CoXMLNode final : public IQNode, public XMLNodeImpl {
 public:
  explicit CoXMLNode(std::u16string_view name) : XMLNodeImpl(name) {}

  HRESULT QueryInterface(REFIID iid, void** object) noexcept override;
  ULONG AddRef() noexcept override;
  ULONG Release() noexcept override;

  HRESULT AttrGetCount(int32_t* count) noexcept override;
  HRESULT AttrGetByIndex(int32_t index, BSTR* name, BSTR* value) noexcept override;
  HRESULT AttrRemove(BSTR path) noexcept override;
  HRESULT AttrRemoveAll() noexcept override;
  HRESULT AttrSet(BSTR path, BSTR value) noexcept override;
  HRESULT AttrBoolSet(BSTR path, BOOL value) noexcept override;
  HRESULT AttrIntSet(BSTR path, int32_t value) noexcept override;
  HRESULT AttrDoubleSet(BSTR path, double value) noexcept override;
  HRESULT AttrGetOrDefault(BSTR path, BOOL* found, BSTR* value) noexcept override;
  HRESULT AttrGet(BSTR path, BSTR* value) noexcept override;
  HRESULT AttrIntGet(BSTR path, int32_t* value) noexcept override;
  HRESULT AttrBoolGet(BSTR path, BOOL* value) noexcept override;
  HRESULT AttrDoubleGet(BSTR path, double* value) noexcept override;
  HRESULT AttrListSet(BSTR list, int32_t mode) noexcept override;
  HRESULT AttrListGet(BSTR* list) noexcept override;
  HRESULT AttrClone(IQAttributes** copy) noexcept override;
  HRESULT AttrCopyFrom(IQAttributes* source, int32_t mode) noexcept override;
  HRESULT AttrInfoGetCount(int32_t* count) noexcept override;
  HRESULT AttrInfoGetByIndex(int32_t index, BSTR* name) noexcept override;
  HRESULT AttrInfoGet(BSTR name, eQInfoType type, BSTR* info) noexcept override;
  HRESULT AttrOptionInfoGet(BSTR name, BSTR option, BSTR item, BSTR* info) noexcept override;

  HRESULT NodeNameGet(BSTR* name) noexcept override;
  HRESULT NodeNameSet(BSTR name) noexcept override;
  HRESULT NodeTextGet(BSTR* text) noexcept override;
  HRESULT NodeTextSet(BSTR text) noexcept override;
  HRESULT NodePathGet(BSTR* path, IUnknown* ancestor) noexcept override;
  HRESULT NodeParentGet(IQNode** parent) noexcept override;
  HRESULT NodeDetach() noexcept override;
  HRESULT NodeChildGetCount(int32_t* count) noexcept override;
  HRESULT NodeChildGetByIndex(int32_t index, BSTR* name, IQNode** child) noexcept override;
  HRESULT NodeAdd(BSTR path, BSTR text, IQNode** child) noexcept override;
  HRESULT NodeGet(BSTR path, BOOL create, IQNode** node) noexcept override;
  HRESULT NodeRemove(BSTR path) noexcept override;
  HRESULT NodeClear(BOOL attributes_too) noexcept override;
  HRESULT NodeXmlSet(BSTR xml, BOOL take_name) noexcept override;
  HRESULT NodeXmlGet(BSTR* xml) noexcept override;
  HRESULT NodeClone(IQNode** copy) noexcept override;
  HRESULT NodeReserved(void* first, void* second) noexcept override;
  HRESULT NodeInfoGet(BSTR item, BSTR* info) noexcept override;

 private:
  // The mode argument of AttrListSet and AttrCopyFrom.
  enum MergeMode : int32_t { kKeepExisting = 0, kOverwrite = 1, kReplaceAll = 2 };

  template <typename Kind>
  HRESULT SetTyped(BSTR path, Kind value) noexcept;
  template <typename Out, typename Kind>
  HRESULT GetTyped(BSTR path, Kind (PropValue::*read)() const, Out* value) noexcept;
  std::vector<XMLNodePtr> VisibleElements() const;

  ModuleLock module_lock_;

  // All COM references together own one share of the node, beside the tree's.
  std::mutex references_mutex_;
  ULONG references_ = 0;
  XMLNodePtr share_;
};

}  // namespace verdiq
