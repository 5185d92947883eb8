#include "frames/frame_factory.h"

namespace verdiq {

HRESULT CCoQVFactory_I::FramesCreateFromFile(BSTR, IQFrame**, BSTR) noexcept { return E_NOTIMPL; }

HRESULT CCoQVFactory_I::FramesCreateFromMemory(int64_t, IQFrame**, BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQVFactory_I::QVCreateFromFile(BSTR, IQVFrame**, BSTR) noexcept { return E_NOTIMPL; }

HRESULT CCoQVFactory_I::QVCreateFromMemory(int64_t, IQVFrame**, BSTR) noexcept { return E_NOTIMPL; }

}  // namespace verdiq
