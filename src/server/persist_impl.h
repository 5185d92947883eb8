// The IQPersist of the keyer and the key object: a configuration as XML, in a text or a file.
#pragma once

#include "foundation/xml_node.h"
#include "verdiq/props.h"

namespace verdiq {

// An owner that has something to store overrides the two hooks, which may throw.
class IQPersistImpl : public IQPersist {
 public:
  HRESULT PersistSaveToFile(BSTR object_name, BSTR path, BSTR params) noexcept override;
  HRESULT PersistSaveToString(BSTR object_name, BSTR* xml, BSTR params) noexcept override;
  HRESULT PersistLoad(BSTR object_name, BSTR xml_or_path, BSTR params) noexcept override;

 protected:
  IQPersistImpl() = default;
  ~IQPersistImpl() = default;

  // Fills the empty root element "m_config".
  virtual HRESULT SaveConfig(const XMLNodePtr& /*config*/) { return S_OK; }
  // Reads the root element of a configuration, whatever its name.
  virtual HRESULT LoadConfig(const XMLNodePtr& /*config*/) { return S_OK; }
};

}  // namespace verdiq
