// The frame's audio as channels: editing, picking, converting and metering them.
#include <numeric>
#include <utility>
#include <vector>

#include "audio/down_mix.h"
#include "audio/interleave.h"
#include "audio/level_meter.h"
#include "frames/frame.h"
#include "pixels/audio_props.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// Channel i of `channels` came from channel `origins[i]` of `source`.
HRESULT JoinIntoBytes(const QChannelsBuffer& channels, ConstAudioView source,
                      std::span<const int32_t> origins, const Q_AUD_PROPS& props, Bytes* audio) {
  RETURN_IF_FAILED(CheckConvertible(props));
  const size_t size = AudioSize(props, channels.SampleCount());
  // The size is computed as size_t but frames report byte counts as int32_t, so a larger result is
  // refused before any memory is taken.
  if (size > INT32_MAX) return E_OUTOFMEMORY;
  audio->resize(size);
  AudioJoinChannels(channels, source, origins, {props, *audio});
  return S_OK;
}

// Leaves `props` describing the channels that `channel_list` picks, and `picked` holding them.
HRESULT PickChannels(ConstAudioView audio, std::u16string_view channel_list, Q_AUD_PROPS* props,
                     Bytes* picked) {
  // The split uses the planar form of the source's own bit depth, so picking changes which
  // channels there are and not their sample format. The list is read twice: once for the samples,
  // once for the origins that the join needs.
  QChannelsBuffer channels;
  RETURN_IF_FAILED(
      AudioSplitChannels(audio, channel_list, PlanarFormOf(audio.props.nBitsPerSample), &channels));
  std::vector<int32_t> origins;
  RETURN_IF_FAILED(ParseChannelList(audio.props, channel_list, &origins));
  // Set before the join, which sizes its output from these props.
  props->nChannels = channels.ChannelCount();
  return JoinIntoBytes(channels, audio, origins, *props, picked);
}

// A request for float samples alone converts nothing: bits below 1 also stand for "as they are".
bool ChangesSamples(const Q_AUD_PROPS& from, const Q_AUD_PROPS& to) {
  // The sample rate is not compared. From 2 channels at 16 bits, a request for 2 channels at 0
  // bits changes nothing, while one for 2 channels at 24 bits does.
  return to.nChannels != from.nChannels ||
         (to.nBitsPerSample > 0 && to.nBitsPerSample != from.nBitsPerSample);
}

}  // namespace

// Callers hold `frame_lock_` exclusively. Whatever can fail works on locals, so a failure leaves
// the frame's audio, props and levels as they were. `channels_` is left to the callers, as
// QVAudioChannelsCommit passes that very buffer in.
HRESULT CCoQFrame2::StoreChannels(const QChannelsBuffer& channels, std::span<const int32_t> origins,
                                  const Q_AUD_PROPS& props) {
  // Metered first, as that can fail too.
  Q_ANC_DATA levels = props_.ancData;
  RefreshLoudness(channels, props.nSamplesPerSec, &levels);
  Bytes joined;
  // Audio() must still be the old audio under the old props here, because `origins` index its
  // channels. The members may change only after this.
  RETURN_IF_FAILED(JoinIntoBytes(channels, Audio(), origins, props, &joined));
  audio_ = std::move(joined);
  imported_audio_ = Bytes();
  props_.audProps = props;
  props_.ancData = levels;
  return S_OK;
}

HRESULT CCoQFrame2::QVAudioChannelsGet(int32_t channel, BOOL grow, int32_t* size,
                                       int64_t* data) noexcept {
  // Cleared first, so a caller that ignores the result finds zeros and no stale address.
  SetIfAsked(size, 0);
  SetIfAsked(data, 0);
  return TranslateExceptions([&] {
    // Exclusive although this is a getter, since it may fill or grow `channels_`.
    const ExclusiveGuard guard(frame_lock_);
    if (FrameAudioSamples() == 0) return kEmpty;
    if (channel >= kMaxAudioChannels) return E_INVALIDARG;
    // The split is made once and kept, so edits made through several calls gather in one buffer
    // until they are committed or the buffer is reset.
    if (channels_.ChannelSize() == 0) RETURN_IF_FAILED(AudioSplitChannels(Audio(), &channels_));
    if (channels_.ChannelSize() > INT32_MAX) return E_OUTOFMEMORY;
    // Asking for channel 5 of a stereo frame makes six channels. The frame's props still say 2
    // until the commit.
    if (grow && channel >= channels_.ChannelCount()) channels_.SetChannels(channel + 1);
    // The address points into `channels_` and outlives the lock, so it is good only until that
    // buffer is reset or replaced, as SetAudio or a gain does.
    SetIfAsked(data, ToAddress(channels_.ChannelPtr(channel)));
    SetIfAsked(size, static_cast<int32_t>(channels_.ChannelSize()));
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVAudioChannelsCommit() noexcept {
  return TranslateExceptions([&] {
    const ExclusiveGuard guard(frame_lock_);
    Q_AUD_PROPS props = props_.audProps;
    if (!IsAudioPropsValid(props)) return kInvalidMedia;
    // No split is held, so there is nothing to write back.
    if (channels_.ChannelSize() == 0) return S_FALSE;
    // The split must still fit the audio it replaces, in length and in the sample form that the
    // current bit depth calls for.
    if (channels_.SampleCount() != Audio().Samples() ||
        channels_.Form() != PlanarFormOf(props.nBitsPerSample)) {
      return kChannelSizeMismatch;
    }
    // Channel i came from channel i; those added since have no origin.
    std::vector<int32_t> origins(static_cast<size_t>(channels_.ChannelCount()));
    // A stereo frame grown to four channels gives 0, 1, 2, 3, where 2 and 3 lie past the source's
    // channels.
    std::iota(origins.begin(), origins.end(), 0);
    props.nChannels = channels_.ChannelCount();
    return StoreChannels(channels_, origins, props);
  });
}

HRESULT CCoQFrame2::QVAudioCopyTo(BSTR channels, IQVFrame* target) noexcept {
  if (!target) return E_POINTER;
  return TranslateExceptions([&] {
    Q_AUD_PROPS props;
    Bytes audio;
    {
      // Let go before the target is called: it may be this frame, or be copying into it.
      const SharedGuard guard(frame_lock_);
      props = props_.audProps;
      if (!IsAudioPropsValid(props)) return kInvalidMedia;
      // Without a list the bytes are copied as they stand, with no split and join.
      if (TextOf(channels).empty()) {
        audio.assign(FrameAudio().begin(), FrameAudio().end());
      } else {
        RETURN_IF_FAILED(PickChannels(Audio(), TextOf(channels), &props, &audio));
      }
    }
    // `audio` is a local copy that lives until the call returns, so the target reads from it
    // without any lock of this frame.
    RETURN_IF_FAILED(
        target->QVAudioSet(&props, static_cast<int32_t>(audio.size()), ToAddress(audio.data())));
    return S_OK;
  });
}

HRESULT CCoQFrame2::QVAudioLevels(BSTR channels, double db_start, double db_end) noexcept {
  return TranslateExceptions([&] {
    const ExclusiveGuard guard(frame_lock_);
    const AudioView audio = Audio();
    if (audio.Samples() == 0) return S_FALSE;
    if (!IsValidLevel(db_start) || !IsValidLevel(db_end)) return E_INVALIDARG;
    const GainRamp gain = GainRamp::FromDb(db_start, db_end, audio.Samples());
    // With no gain to apply, the call only meters and `channels` is not looked at. QVAudioSet and
    // QVAudioLoadFromFile call it with 0 dB for just that.
    if (gain.IsUnity()) return MeasureUnlessKnown(audio, &props_.ancData);
    RETURN_IF_FAILED(ApplyLevels(audio, TextOf(channels), gain, &props_.ancData));
    // The split still holds samples at the old level, and committing it later would undo the gain.
    channels_.Reset();
    return S_OK;
  });
}

// Runs under the exclusive lock that QVAVPropsSet takes. Valid props convert the audio, a negative
// channel count drops it, and otherwise a channel list alone may pick from it.
HRESULT CCoQFrame2::ApplyAudioProps(const Q_AUD_PROPS& requested, BSTR channel_list) {
  if (IsAudioPropsValid(requested)) return ConvertAudio(requested, TextOf(channel_list));
  if (requested.nChannels < 0) {
    SetAudio({});
    return S_OK;
  }
  if (TextOf(channel_list).empty() || !IsAudioPropsValid(props_.audProps)) return S_OK;

  // A list alone picks channels and keeps the format.
  Q_AUD_PROPS picked = props_.audProps;
  std::vector<int32_t> list;
  RETURN_IF_FAILED(ParseChannelList(picked, TextOf(channel_list), &list));
  if (list.empty()) return S_OK;
  // A list naming two channels of a 5.1 frame asks for 2 channels, so ConvertAudio has nothing
  // left to mix down after the split.
  picked.nChannels = static_cast<int32_t>(list.size());
  return ConvertAudio(picked, TextOf(channel_list));
}

HRESULT CCoQFrame2::ConvertAudio(const Q_AUD_PROPS& requested, std::u16string_view channel_list) {
  if (requested.nChannels > kMaxAudioChannels) return E_INVALIDARG;
  Q_AUD_PROPS& props = props_.audProps;
  // With no audio to convert, the props are just adopted for audio that comes later.
  if (!IsAudioPropsValid(props) || FrameAudioSize() == 0) {
    props = requested;
    return S_OK;
  }
  // The rate is only relabelled, here and below.
  if (channel_list.empty() && !ChangesSamples(props, requested)) {
    props.nSamplesPerSec = requested.nSamplesPerSec;
    props.nTrackSplitBits = requested.nTrackSplitBits;
    return S_OK;
  }
  QChannelsBuffer channels;
  RETURN_IF_FAILED(
      AudioSplitChannels(Audio(), channel_list, PlanarFormOf(requested.nBitsPerSample), &channels));
  std::vector<int32_t> origins;
  // Parsed against the old props, which StoreChannels is about to replace.
  RETURN_IF_FAILED(ParseChannelList(props, channel_list, &origins));
  AudioMixChannels(channels, requested.nChannels);
  RETURN_IF_FAILED(StoreChannels(channels, origins, requested));
  // Kept only once the audio is stored, so a failure leaves the earlier split in place. The next
  // QVAudioChannelsGet can then use it without splitting again.
  channels_ = std::move(channels);
  return S_OK;
}

}  // namespace verdiq
