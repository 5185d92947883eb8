// A node of a property tree or an XML document. Paths are those of props.h.
#pragma once

#include "verdiq/props.h"

inline constexpr IID IID_IQAttributes = verdiq::MakeGuid("4F366001-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQNode = verdiq::MakeGuid("4F366002-473F-4AD5-A5C2-428FE0C8E03E");

struct IQAttributes : IUnknown {
  static constexpr const IID& kIid = IID_IQAttributes;

  // S_FALSE when there are none.
  virtual HRESULT AttrGetCount(int32_t* count) = 0;
  // Name and value, each optional. kInvalidIndex past the last.
  virtual HRESULT AttrGetByIndex(int32_t index, BSTR* name, BSTR* value) = 0;
  // kNotFound when absent.
  virtual HRESULT AttrRemove(BSTR path) = 0;
  // Keeps the children.
  virtual HRESULT AttrRemoveAll() = 0;
  // Sets a text, creating the nodes on the way.
  virtual HRESULT AttrSet(BSTR path, BSTR value) = 0;
  // The same for a truth value.
  virtual HRESULT AttrBoolSet(BSTR path, BOOL value) = 0;
  // The same for an integer.
  virtual HRESULT AttrIntSet(BSTR path, int32_t value) = 0;
  // The same for a real number.
  virtual HRESULT AttrDoubleSet(BSTR path, double value) = 0;
  // When absent: S_FALSE and the default of the property's description.
  virtual HRESULT AttrGetOrDefault(BSTR path, BOOL* found, BSTR* value) = 0;
  // The value as text. kNotFound when absent.
  virtual HRESULT AttrGet(BSTR path, BSTR* value) = 0;
  // The value as an integer; 0 and kNotFound when absent.
  virtual HRESULT AttrIntGet(BSTR path, int32_t* value) = 0;
  // The same as a truth value.
  virtual HRESULT AttrBoolGet(BSTR path, BOOL* value) = 0;
  // The same as a real number.
  virtual HRESULT AttrDoubleGet(BSTR path, double* value) = 0;
  // Sets every pair of a name=value list. Mode 2 first removes all attributes.
  virtual HRESULT AttrListSet(BSTR list, int32_t mode) = 0;
  // The attributes as such a list.
  virtual HRESULT AttrListGet(BSTR* list) = 0;
  // A new node with a copy of the attributes.
  virtual HRESULT AttrClone(IQAttributes** copy) = 0;
  // Mode 0 keeps the values of names that exist, 1 overwrites them, 2 first removes all.
  virtual HRESULT AttrCopyFrom(IQAttributes* source, int32_t mode) = 0;
  // The number of described properties. S_FALSE when there are none.
  virtual HRESULT AttrInfoGetCount(int32_t* count) = 0;
  // The name of a described property.
  virtual HRESULT AttrInfoGetByIndex(int32_t index, BSTR* name) = 0;
  // An item of a property's description. S_FALSE when it is empty.
  virtual HRESULT AttrInfoGet(BSTR name, eQInfoType type, BSTR* info) = 0;
  // An item of the description of one option value; an empty `item` gives its help text.
  virtual HRESULT AttrOptionInfoGet(BSTR name, BSTR option, BSTR item, BSTR* info) = 0;
};

struct IQNode : IQAttributes {
  static constexpr const IID& kIid = IID_IQNode;

  // The element's name.
  virtual HRESULT NodeNameGet(BSTR* name) = 0;
  // E_INVALIDARG for an empty name.
  virtual HRESULT NodeNameSet(BSTR name) = 0;
  // The text of the first text child.
  virtual HRESULT NodeTextGet(BSTR* text) = 0;
  // Replaces that text.
  virtual HRESULT NodeTextSet(BSTR text) = 0;
  // The path from `ancestor`, or with null from the root, to this node.
  virtual HRESULT NodePathGet(BSTR* path, IUnknown* ancestor) = 0;
  // S_FALSE for a root, and for a node that was removed or has outlived its parent.
  virtual HRESULT NodeParentGet(IQNode** parent) = 0;
  // Empties the node and removes it from its parent.
  virtual HRESULT NodeDetach() = 0;
  // The number of child elements, not counting "attributes_info".
  virtual HRESULT NodeChildGetCount(int32_t* count) = 0;
  // One of those. Each out argument is optional.
  virtual HRESULT NodeChildGetByIndex(int32_t index, BSTR* name, IQNode** child) = 0;
  // Appends a new element, also when one of that name exists.
  virtual HRESULT NodeAdd(BSTR path, BSTR text, IQNode** child) = 0;
  // kNotFound when absent and not to be created.
  virtual HRESULT NodeGet(BSTR path, BOOL create, IQNode** node) = 0;
  // S_FALSE when absent.
  virtual HRESULT NodeRemove(BSTR path) = 0;
  // Removes the children.
  virtual HRESULT NodeClear(BOOL attributes_too) = 0;
  // Replaces attributes and children with those of an XML element.
  virtual HRESULT NodeXmlSet(BSTR xml, BOOL take_name) = 0;
  // The node and all below it as XML.
  virtual HRESULT NodeXmlGet(BSTR* xml) = 0;
  // A deep copy without a parent.
  virtual HRESULT NodeClone(IQNode** copy) = 0;
  // E_NOTIMPL.
  virtual HRESULT NodeReserved(void* first, void* second) = 0;
  // An item of the node's own description; an empty `item` gives its help text.
  virtual HRESULT NodeInfoGet(BSTR item, BSTR* info) = 0;
};
