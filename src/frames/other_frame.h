// Dealing with a frame that may belong to another copy of this code or to another process, and so
// is reached through its interfaces alone.
#pragma once

#include "verdiq/frame.h"

namespace verdiq {

// Of FrameDataCopyFrom: from this mode on, a source without items empties the frame's too.
inline constexpr int32_t kAlwaysReplaceData = 2;

// Whether a frame lives in this process, so that the addresses it hands out mean something.
bool IsLocalTesmora(IQFrame_I* frame);
bool IsLocalBrivon(IQVFrame* frame);

// The time, the props, and size and address of audio and picture. The rest of `info` stays.
HRESULT GetFrameBytes(IQFrame_I& frame, FrameBytesInfo* info);

// The parts of `source` that `mask` selects, by way of the memory form.
HRESULT TransferMemoryForm(IQVFrame& source, IQVFrame& target, eQFrameClone mask);

// Attaches the objects of `source` under the same names.
HRESULT TransferObjects(IQVFrame& source, IQVFrame& target);

}  // namespace verdiq
