#include "frames/frame.h"

namespace verdiq {

HRESULT CCoQFrame2::FrameOverlay(IQFrame*, int32_t, int32_t, double, BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVOverlay(IQVFrame*, IQVFrame*, int32_t, int32_t, double, BSTR, BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVOverlayAt(IQVFrame*, IQVFrame*, const OverlayPosition*, int32_t, double, BSTR,
                                BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVConvert(const Q_AV_PROPS*, IQVFrame**, int32_t*, BSTR, BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVScale(eQFCC, int32_t, int32_t, int32_t, IQVFrame**, BSTR, BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVTransition(IQVFrame*, IQVFrame**, double, BSTR, BSTR, BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVAVPropsSet(const Q_AV_PROPS*, BSTR) noexcept { return E_NOTIMPL; }

}  // namespace verdiq
