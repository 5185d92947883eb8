#include "platform/com_object.h"

#include <limits>

namespace verdiq {

HRESULT ComObjectRoot::Launch(ComObjectRoot* fresh, IUnknown* outer, REFIID iid,
                              void** out) noexcept {
  fresh->outer_ = outer;
  HRESULT result = TranslateExceptions([&] { return fresh->FinalConstruct(); });
  if (SUCCEEDED(result)) result = fresh->InnerQuery(iid, out);
  fresh->InnerRelease();
  return result;
}

HRESULT ComObjectRoot::AggregateFreeThreadedMarshaler() noexcept {
  return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), marshaler_.Put());
}

HRESULT ComObjectRoot::InnerQuery(REFIID iid, void** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown) {
    *out = outer_ ? &inner_ : OwnUnknown();
    InnerAddRef();
    return S_OK;
  }
  if (void* part = FindInterface(iid)) {
    *out = part;
    GetControllingUnknown()->AddRef();
    return S_OK;
  }
  IUnknown* aggregate = iid == IID_IMarshal && marshaler_ ? marshaler_.Get() : FindAggregate(iid);
  return aggregate ? aggregate->QueryInterface(iid, out) : E_NOINTERFACE;
}

ULONG ComObjectRoot::InnerRelease() noexcept {
  if (const int32_t left = --references_; left != 0) return static_cast<ULONG>(left);
  // Far from zero, so that a reference taken and dropped during teardown does not start another.
  references_ = std::numeric_limits<int32_t>::min() / 2;
  FinalRelease();
  marshaler_.Reset();
  delete this;
  return 0;
}

}  // namespace verdiq
