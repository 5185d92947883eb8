#include "frames/frame.h"

namespace verdiq {

HRESULT CCoQFrame2::QVWaitAsync() noexcept {
  const CritSecGuard guard(async_lock_);
  return S_OK;
}

}  // namespace verdiq
