// Passing attachments from one frame to another, through their interfaces.
#pragma once

#include "verdiq/frame.h"

namespace verdiq {

// Of FrameDataCopyFrom: from this mode on, a source without items empties the frame's too.
inline constexpr int32_t kAlwaysReplaceData = 2;

// The parts of `source` that `mask` selects, by way of the memory form.
HRESULT TransferMemoryForm(IQVFrame& source, IQVFrame& target, eQFrameClone mask);

// Attaches the objects of `source` under the same names.
HRESULT TransferObjects(IQVFrame& source, IQVFrame& target);

}  // namespace verdiq
