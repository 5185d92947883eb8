// The module's own frame factory, for code that has no frame to ask for one.
#pragma once

#include <cstdint>

#include "verdiq/frame_factory.h"

namespace verdiq {

// Made on first use and never released, so it keeps the module loaded from then on. Null when it
// cannot be made; the next call tries again. The caller gets no reference.
IQFrames_I* GetFrameFactory() noexcept;

// FramesCreate and FramesConvert of that factory; E_UNEXPECTED without it.
HRESULT FactoryCreateFrame(const Q_VID_PROPS* video, int64_t picture, IQFrame** frame,
                           BSTR props) noexcept;
HRESULT FactoryConvertFrames(IUnknown* first, IUnknown* second, const Q_VID_PROPS* target,
                             IQFrame** result, BSTR props) noexcept;

}  // namespace verdiq
