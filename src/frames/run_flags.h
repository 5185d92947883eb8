// How a frame's flags tell the host platform that it does not continue the frame before it.
#pragma once

#include "verdiq/frame_records.h"

namespace verdiq {

// Of these flags, a frame that starts a new run has `eQFF_Break` alone.
inline constexpr int32_t kRunFlags = 0x31;

constexpr bool IsBreak(eQFrameFlags flags) { return (flags & kRunFlags) == eQFF_Break; }

constexpr eQFrameFlags AsBreak(eQFrameFlags flags) {
  return static_cast<eQFrameFlags>((flags & ~kRunFlags) | eQFF_Break);
}

}  // namespace verdiq
