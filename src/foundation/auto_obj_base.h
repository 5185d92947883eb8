// The reference count of small objects that need nothing else of COM.
#pragma once

#include <atomic>

#include "verdiq/com.h"

namespace verdiq {

// The count starts at 0: such an object may also be a plain member, destroyed with its owner.
class AutoObjBase : public IUnknown {
 public:
  AutoObjBase() = default;
  AutoObjBase(const AutoObjBase&) = delete;
  AutoObjBase& operator=(const AutoObjBase&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) noexcept final;
  ULONG AddRef() noexcept final;
  ULONG Release() noexcept final;
  virtual ~AutoObjBase() = default;

 private:
  std::atomic<ULONG> references_ = 0;
};

}  // namespace verdiq
