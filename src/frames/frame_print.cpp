#include "frames/frame.h"

namespace verdiq {

HRESULT CCoQFrame2::QVPrint(BSTR, double, const OverlayPosition*, int32_t, BSTR) noexcept {
  return E_NOTIMPL;
}

}  // namespace verdiq
