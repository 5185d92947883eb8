// Checking and measuring the record that describes a frame's audio.
#pragma once

#include <cstdint>

#include "verdiq/frame_records.h"

namespace verdiq {

bool IsAudioPropsValid(const Q_AUD_PROPS& props);

// The bytes that hold one sample. Negative bits, which mean float samples, count by their
// magnitude. With `three_as_four`, 24-bit samples lie in 32-bit containers.
int32_t AudioBytesPerSample(int32_t bits, bool three_as_four = false);

// The bytes of `samples` samples of every channel. 0 for props that are not valid and for a count
// that would wrap.
int64_t AudioBytesForSamples(const Q_AUD_PROPS& props, int64_t samples);

}  // namespace verdiq
