// An object's settings and its stored configuration.
//
// A name is a path: "::" separates nodes, and a dot is an ordinary character. The caller frees
// every BSTR that is handed out.
#pragma once

#include "verdiq/com.h"

inline constexpr IID IID_IQProps = verdiq::MakeGuid("4F366020-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQPersist = verdiq::MakeGuid("4F366030-473F-4AD5-A5C2-428FE0C8E03E");
// The keyer answers the same two tables under these identifiers too.
inline constexpr IID IID_IQPropsAlias = verdiq::MakeGuid("4F366720-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQPersistAlias = verdiq::MakeGuid("4F37703A-473F-4AD5-A5C2-428FE0C8E03E");

// The items of a property's description.
enum eQInfoType : int32_t {
  eQIT_Help = 0,
  eQIT_Type = 1,
  eQIT_Default = 2,
  eQIT_Values = 3,
  eQIT_Min = 4,
  eQIT_Max = 5,
  eQIT_Node = 6,
};

struct IQProps : IUnknown {
  static constexpr const IID& kIid = IID_IQProps;

  // Sets one property. With an empty name the value is a name=value list or XML.
  virtual HRESULT PropsSet(BSTR name, BSTR value) = 0;
  // S_FALSE, with nothing written, when absent. An empty name gives the whole tree as XML.
  virtual HRESULT PropsGet(BSTR name, BSTR* value) = 0;
  // The number of a node's properties and child nodes. An empty name means the root.
  virtual HRESULT PropsGetCount(BSTR node, int32_t* count) = 0;
  // Properties come first, then child nodes. Each out argument is optional.
  virtual HRESULT PropsGetByIndex(BSTR node, int32_t index, BSTR* name, BSTR* value,
                                  BOOL* is_node) = 0;
  // Removes a property or a node; "_all_props_" and "_all_nodes_" remove all of the root's.
  virtual HRESULT PropsRemove(BSTR name) = 0;
  // An item of the property's description. S_FALSE when there is none.
  virtual HRESULT PropsInfoGet(BSTR name, eQInfoType kind, BSTR* text) = 0;
  // The number of values that the description allows.
  virtual HRESULT PropsOptionGetCount(BSTR name, int32_t* count) = 0;
  // One of those values and its help text.
  virtual HRESULT PropsOptionGetByIndex(BSTR name, int32_t index, BSTR* option, BSTR* help) = 0;
  // Sets the property to one of those values.
  virtual HRESULT PropsOptionSetByIndex(BSTR name, int32_t index) = 0;
  // The current value, its index among them (-1 when it is none) and its help text.
  virtual HRESULT PropsOptionGet(BSTR name, int32_t* index, BSTR* option, BSTR* help) = 0;
};

// The keyer stores its key; the key object stores nothing. `object_name` and `params` may be null.
struct IQPersist : IUnknown {
  static constexpr const IID& kIid = IID_IQPersist;

  // Writes XML, as UTF-16 with "unicode=true". A failure leaves an old file as it was.
  virtual HRESULT PersistSaveToFile(BSTR object_name, BSTR path, BSTR params) = 0;
  // The same XML as text.
  virtual HRESULT PersistSaveToString(BSTR object_name, BSTR* xml, BSTR params) = 0;
  // Reads the file of that name if there is one, else the text as XML.
  virtual HRESULT PersistLoad(BSTR object_name, BSTR xml_or_path, BSTR params) = 0;
};
