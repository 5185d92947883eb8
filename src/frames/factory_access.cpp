#include "frames/factory_access.h"

#include <atomic>

#include "foundation/crit_section.h"
#include "frames/frame_factory.h"

namespace verdiq {

IQFrames_I* GetFrameFactory() noexcept {
  static std::atomic<IQFrames_I*> factory = nullptr;
  static CritSection creation_lock;
  if (factory) return factory;

  const CritSecGuard guard(creation_lock);
  IQFrames_I* made = nullptr;
  if (!factory && SUCCEEDED(CCoQVFactory_I::Create(&made))) factory = made;
  return factory;
}

HRESULT FactoryCreateFrame(const Q_VID_PROPS* video, int64_t picture, IQFrame** frame,
                           BSTR props) noexcept {
  IQFrames_I* factory = GetFrameFactory();
  return factory ? factory->FramesCreate(video, picture, frame, props) : E_UNEXPECTED;
}

HRESULT FactoryConvertFrames(IUnknown* first, IUnknown* second, const Q_VID_PROPS* target,
                             IQFrame** result, BSTR props) noexcept {
  IQFrames_I* factory = GetFrameFactory();
  return factory ? factory->FramesConvert(first, second, target, result, props) : E_UNEXPECTED;
}

}  // namespace verdiq
