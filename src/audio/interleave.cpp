#include "audio/interleave.h"

#include <algorithm>
#include <numeric>

#include "foundation/value_text.h"
#include "pixels/audio_props.h"
#include "platform/result.h"

namespace verdiq {
namespace {

size_t ChannelOffset(const Q_AUD_PROPS& props, int channel) {
  return static_cast<size_t>(channel) *
         static_cast<size_t>(AudioBytesPerSample(props.nBitsPerSample));
}

}  // namespace

HRESULT ParseChannelList(const Q_AUD_PROPS& props, std::u16string_view text,
                         std::vector<int32_t>* list) {
  if (!IsAudioPropsValid(props)) return kInvalidMedia;
  if (props.nChannels > kMaxAudioChannels) return E_INVALIDARG;
  if (text.empty()) {
    list->resize(static_cast<size_t>(props.nChannels));
    std::iota(list->begin(), list->end(), 0);
    return S_OK;
  }
  *list = ParseNumberList(text);
  const auto can_exist = [](int32_t index) { return index < kMaxAudioChannels; };
  const bool fits = list->size() <= kMaxAudioChannels && std::ranges::all_of(*list, can_exist);
  return fits ? S_OK : E_INVALIDARG;
}

HRESULT AudioSplitChannels(ConstAudioView audio, std::u16string_view channel_list, PlanarForm form,
                           QChannelsBuffer* channels) {
  RETURN_IF_FAILED(CheckConvertible(audio.props));
  std::vector<int32_t> picked;
  RETURN_IF_FAILED(ParseChannelList(audio.props, channel_list, &picked));
  if (picked.empty()) return E_INVALIDARG;
  channels->Allocate(form, static_cast<int>(picked.size()), audio.Samples());
  if (audio.Samples() == 0) return S_OK;

  const SampleFormat format = SampleFormatOf(audio.props.nBitsPerSample).value();
  for (int index = 0; index < channels->ChannelCount(); ++index) {
    const int32_t source = picked[static_cast<size_t>(index)];
    if (source < 0 || source >= audio.props.nChannels) continue;
    channels->Visit(index, [&](auto channel) {
      ReadSamples(format, &audio.bytes[ChannelOffset(audio.props, source)],
                  AudioSize(audio.props, 1), channel);
    });
  }
  return S_OK;
}

HRESULT AudioSplitChannels(ConstAudioView audio, QChannelsBuffer* channels) {
  return AudioSplitChannels(audio, {}, PlanarFormOf(audio.props.nBitsPerSample), channels);
}

void AudioJoinChannel(const QChannelsBuffer& channels, int index, AudioView target) {
  const size_t samples = std::min(channels.SampleCount(), target.Samples());
  if (samples == 0 || index >= target.props.nChannels) return;
  channels.Visit(index, [&](auto channel) {
    WriteSamples(channel.first(samples), SampleFormatOf(target.props.nBitsPerSample).value(),
                 &target.bytes[ChannelOffset(target.props, index)], AudioSize(target.props, 1));
  });
}

void AudioJoinChannels(const QChannelsBuffer& channels, AudioView target) {
  for (int index = 0; index < channels.ChannelCount(); ++index) {
    AudioJoinChannel(channels, index, target);
  }
}

}  // namespace verdiq
