// The IQProps of the keyer and the key object: a property tree by name, by index and by
// description.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/rw_lock.h"
#include "foundation/xml_node.h"
#include "verdiq/props.h"

namespace verdiq {

class IQPropsImpl : public IQProps {
 public:
  HRESULT PropsSet(BSTR name, BSTR value) noexcept override;
  HRESULT PropsGet(BSTR name, BSTR* value) noexcept override;
  HRESULT PropsGetCount(BSTR node, int32_t* count) noexcept override;
  HRESULT PropsGetByIndex(BSTR node, int32_t index, BSTR* name, BSTR* value,
                          BOOL* is_node) noexcept override;
  HRESULT PropsRemove(BSTR name) noexcept override;
  HRESULT PropsInfoGet(BSTR name, eQInfoType kind, BSTR* text) noexcept override;
  HRESULT PropsOptionGetCount(BSTR name, int32_t* count) noexcept override;
  HRESULT PropsOptionGetByIndex(BSTR name, int32_t index, BSTR* option,
                                BSTR* help) noexcept override;
  HRESULT PropsOptionSetByIndex(BSTR name, int32_t index) noexcept override;
  HRESULT PropsOptionGet(BSTR name, int32_t* index, BSTR* option, BSTR* help) noexcept override;

 protected:
  IQPropsImpl() = default;
  ~IQPropsImpl() = default;

  // The owner's settings, for the getters and setters of foundation/props.h.
  const XMLNodePtr& props() const { return root_; }
  // Calls `read`, which sees a host's PropsSet with a list or XML whole or not at all.
  auto ReadProps(const auto& read) const {
    const SharedGuard guard(lock_);
    return read();
  }

 private:
  HRESULT SetProperty(std::u16string_view path, std::u16string_view value);
  std::optional<std::u16string> FindText(std::u16string_view name) const;
  bool EnumeratesDescriptions(const XMLNodeImpl& node) const;

  mutable RWLock lock_;
  // Whether to enumerate described properties. Unset: wherever a node has descriptions.
  std::optional<bool> enumerate_descriptions_;
  const XMLNodePtr root_ = CreateXmlNode(u"q-props");
};

}  // namespace verdiq
