/*
 * Moves samples between interleaved audio and one block for each channel. A split checks the
 * format and the channel list, allocates silence and then reads each picked channel with a stride
 * of one whole interleaved sample; a join writes back with the same kind of stride. The join that
 * also takes the source goes back to the original 32-bit integers where the float form may have
 * lost bits, and otherwise falls back on the plain join.
 */
#include "audio/interleave.h"

#include <algorithm>
#include <numeric>

#include "foundation/value_text.h"
#include "pixels/audio_props.h"
#include "platform/result.h"

namespace verdiq {
namespace {

// Where the channel starts within one interleaved sample: channel 1 of 24-bit audio lies 3 bytes
// in.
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
  // Only the upper bound is tested here. An index that the audio lacks, such as 5 in stereo,
  // passes and becomes a silent channel in the split.
  const auto can_exist = [](int32_t index) { return index < kMaxAudioChannels; };
  const bool fits = list->size() <= kMaxAudioChannels && std::ranges::all_of(*list, can_exist);
  return fits ? S_OK : E_INVALIDARG;
}

HRESULT AudioSplitChannels(ConstAudioView audio, std::u16string_view channel_list, PlanarForm form,
                           QChannelsBuffer* channels) {
  RETURN_IF_FAILED(CheckConvertible(audio.props));
  std::vector<int32_t> picked;
  RETURN_IF_FAILED(ParseChannelList(audio.props, channel_list, &picked));
  // All checks come before Allocate, which discards the old contents, so that a failure leaves the
  // caller's channels alone.
  if (picked.empty()) return E_INVALIDARG;
  channels->Allocate(form, static_cast<int>(picked.size()), audio.Samples());
  if (audio.Samples() == 0) return S_OK;

  const SampleFormat format = SampleFormatOf(audio.props.nBitsPerSample).value();
  for (int index = 0; index < channels->ChannelCount(); ++index) {
    const int32_t source = picked[static_cast<size_t>(index)];
    // Allocate has already filled this channel with silence.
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
  // The shorter side sets the length; target samples beyond it are left as they are.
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

void AudioJoinChannels(const QChannelsBuffer& channels, ConstAudioView source,
                       std::span<const int32_t> origins, AudioView target) {
  // Every other format goes to its planar form and back unchanged, or is rounded but once on the
  // way to a narrower one.
  const std::optional<SampleFormat> target_format = SampleFormatOf(target.props.nBitsPerSample);
  // Only here can a detour through float cost bits: it has 24 of them, so the 32-bit sample
  // 16777217 would come back as 16777216.
  const bool may_keep =
      channels.Form() == PlanarForm::kFloat &&
      SampleFormatOf(source.props.nBitsPerSample) == SampleFormat::kInt32 &&
      (target_format == SampleFormat::kInt32 || target_format == SampleFormat::kInt24);
  const size_t samples = std::min(channels.SampleCount(), target.Samples());
  for (int index = 0; index < channels.ChannelCount(); ++index) {
    const auto slot = static_cast<size_t>(index);
    // A channel without an entry in the list counts as having no origin and is joined from its
    // float samples.
    const int32_t origin = slot < origins.size() ? origins[slot] : -1;
    // Each written sample is compared with its original, so the source must have the channel and
    // at least as many samples.
    if (!may_keep || samples == 0 || origin < 0 || origin >= source.props.nChannels ||
        index >= target.props.nChannels || source.Samples() < samples) {
      AudioJoinChannel(channels, index, target);
      continue;
    }
    WriteSamplesKeepingInt32(channels.Channel<float>(index).first(samples),
                             &source.bytes[ChannelOffset(source.props, origin)],
                             AudioSize(source.props, 1), *target_format,
                             &target.bytes[ChannelOffset(target.props, index)],
                             AudioSize(target.props, 1));
  }
}

}  // namespace verdiq
