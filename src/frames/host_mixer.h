// Hands the mixing of two frames' audio to the host platform's mixer.
#pragma once

#include <string_view>

#include "verdiq/host_platform.h"

namespace verdiq {

// The levels of a source at the start and at the end of a mix.
struct MixLevels {
  double db_start;
  double db_end;
  bool symmetric;  // The target is turned down by as much as the source adds.
};

// The mixer calls back into both frames, so the caller holds the lock of neither.
HRESULT MixThroughHost(IQHostAudioMixer& mixer, IQVFrame& source, IQVFrame& target,
                       const MixLevels& levels, std::u16string_view name);

}  // namespace verdiq
