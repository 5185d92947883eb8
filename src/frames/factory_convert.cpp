#include "frames/frame_factory.h"

namespace verdiq {

HRESULT CCoQVFactory_I::FramesConvert(IUnknown*, IUnknown*, const Q_VID_PROPS*, IQFrame**,
                                      BSTR) noexcept {
  return E_NOTIMPL;
}

}  // namespace verdiq
