// Measures channels into the loudness records, and applies gain to the audio that they describe.
#pragma once

#include <string_view>

#include "audio/audio_view.h"
#include "audio/channels_buffer.h"
#include "audio/gain.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// Measures both records of `anc_data` anew. Only the first 32 channels have room in them.
void RefreshLoudness(const QChannelsBuffer& channels, int32_t sample_rate, Q_ANC_DATA* anc_data);

// Measures audio whose `audOriginal` is still empty; otherwise does nothing.
HRESULT MeasureUnlessKnown(ConstAudioView audio, Q_ANC_DATA* anc_data);

// Applies `gain` to the listed channels in place and measures them into `audOutput`. The others are
// measured into `audOriginal` when that is still empty.
HRESULT ApplyLevels(AudioView audio, std::u16string_view channel_list, GainRamp gain,
                    Q_ANC_DATA* anc_data);

}  // namespace verdiq
