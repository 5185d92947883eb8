#include "frames/frame.h"

namespace verdiq {

HRESULT CCoQFrame2::FrameVideoGetHbitmap(int64_t*) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::FrameVideoSaveToFile(BSTR) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::QVVideoGetHbitmap(int32_t*) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::QVVideoSaveToFile(BSTR) noexcept { return E_NOTIMPL; }

}  // namespace verdiq
