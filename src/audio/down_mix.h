// Folds surround channels into fewer ones.
#pragma once

#include "audio/channels_buffer.h"

namespace verdiq {

// Leaves `buffer` with `target_channels`; added ones are silent. The sums are not attenuated, and
// 16-bit sums saturate. Returns whether anything was mixed.
bool AudioMixChannels(QChannelsBuffer& buffer, int target_channels);

}  // namespace verdiq
