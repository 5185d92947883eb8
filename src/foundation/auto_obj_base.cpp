#include "foundation/auto_obj_base.h"

namespace verdiq {

HRESULT AutoObjBase::QueryInterface(REFIID iid, void** object) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown) return E_NOINTERFACE;
  AddRef();
  *object = static_cast<IUnknown*>(this);
  return S_OK;
}

ULONG AutoObjBase::AddRef() noexcept { return ++references_; }

ULONG AutoObjBase::Release() noexcept {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

}  // namespace verdiq
