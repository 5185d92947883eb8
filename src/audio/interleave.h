// Splits interleaved audio into channels and joins them again.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "audio/audio_view.h"
#include "audio/channels_buffer.h"

namespace verdiq {

// The channels that a text such as "1,0" names, in its order; an empty text names all of `props`.
// E_INVALIDARG for an index or a count beyond kMaxAudioChannels.
HRESULT ParseChannelList(const Q_AUD_PROPS& props, std::u16string_view text,
                         std::vector<int32_t>* list);

// Fills `channels` with those of `audio` that `channel_list` names; an entry that names none gives
// silence, and a text without a number E_INVALIDARG. On a failure `channels` is as it was.
HRESULT AudioSplitChannels(ConstAudioView audio, std::u16string_view channel_list, PlanarForm form,
                           QChannelsBuffer* channels);

// Every channel, in the form that suits the audio's width.
HRESULT AudioSplitChannels(ConstAudioView audio, QChannelsBuffer* channels);

// The joins take a `target` that has passed CheckConvertible, and write the samples and the
// channels that both sides have.
void AudioJoinChannel(const QChannelsBuffer& channels, int index, AudioView target);
void AudioJoinChannels(const QChannelsBuffer& channels, AudioView target);

// The same for channels that were split from `source`, channel i from its channel `origins[i]`. A
// sample that still reads as the one that it came from is written from that one, so 32-bit integer
// samples that were only moved, reordered or left alone keep the bits that a float cannot hold, or
// go to 24 bits rounded once.
// `source` must not overlap `target`.
void AudioJoinChannels(const QChannelsBuffer& channels, ConstAudioView source,
                       std::span<const int32_t> origins, AudioView target);

}  // namespace verdiq
