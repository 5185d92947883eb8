// Two frames' audio with any props, channel lists, levels and positions.
#include <algorithm>
#include <array>

#include "pixels/audio_props.h"
#include "support/objects.h"

namespace verdiq::fuzz {
namespace {

constexpr int kMaxOperations = 8;
// A caller who asks for much silence may have it, so that is no finding.
constexpr int64_t kMostSilence = 1 << 16;

constexpr std::u16string_view kChannels[] = {u"#", u"0,1", u"#,#,#"};
constexpr std::u16string_view kOverlaySettings[] = {u"audio_gain=#", u"symmetric_gain=#"};

// Only sizes from 65537 bytes to INT32_MAX count as too much. Larger ones are let through, so the
// calls still get to deal with sample counts whose size does not fit in 32 bits.
bool AsksForTooMuch(const Q_AUD_PROPS& props, int64_t samples) {
  const int64_t size = AudioBytesForSamples(props, samples);
  return size > kMostSilence && size <= INT32_MAX;
}

// When the flag marks the channel data as valid, both counts are still raw input, so negative and
// huge counts get passed on too.
Q_AV_PROPS AnyProps(Input& in) {
  Q_AV_PROPS props = {};
  props.audProps = AnyAudioProps(in);
  if (in.Rarely()) {
    props.ancData.eFlags = eQAF_AL_Valid;
    props.ancData.audOriginal.nValidChannels = in.Int();
    props.ancData.audOutput.nValidChannels = in.Int();
  }
  return props;
}

double AnyLevel(Input& in) { return in.Real() * 4; }

HRESULT SetAudio(IQVFrame& frame, Input& in) {
  const Q_AUD_PROPS props = AnyAudioProps(in);
  // At most 4095 bytes, and not rounded to whole samples of the format in `props`.
  const std::vector<uint8_t> audio = in.Pattern(in.Raw<uint16_t>() % 4096);
  return frame.QVAudioSet(&props, static_cast<int32_t>(audio.size()), ToAddress(audio.data()));
}

HRESULT Allocate(IQVFrame& frame, Input& in) {
  const Q_AUD_PROPS props = AnyAudioProps(in);
  const int32_t samples = in.Int();
  // S_FALSE stands for a request that was not made. Run records it like any other result.
  return AsksForTooMuch(props, samples) ? S_FALSE : frame.QVAudioAlloc(&props, samples);
}

HRESULT Mix(IQVFrame& frame, IQVFrame& source, Input& in) {
  int32_t target_position = in.Int();
  int32_t source_position = in.Int();
  Q_AV_PROPS props = {};
  int32_t own_samples = 0;
  frame.QVAVPropsGet(nullptr, &own_samples);
  source.QVAVPropsGet(&props, nullptr);
  // A frame without samples of its own has no format to measure with, so the source's is used, and
  // the target position is taken as the number of samples that would have to come before the mix.
  if (own_samples == 0 && AsksForTooMuch(props.audProps, target_position)) return S_FALSE;
  return frame.QVAudioMix(&target_position, &source, &source_position, in.Int(), AnyLevel(in),
                          AnyLevel(in), in.Bool());
}

HRESULT EditChannel(IQVFrame& frame, Input& in) {
  int32_t size = 0;
  int64_t address = 0;
  RETURN_IF_FAILED(frame.QVAudioChannelsGet(in.Int(), in.Bool(), &size, &address));
  // Writes over the channel's samples in place. QVAudioChannelsCommit is a separate operation, so
  // it may follow later, after other calls, or not at all. The temporary that Pattern returns
  // lives until the copy is done.
  if (address != 0) std::copy_n(in.Pattern(size).begin(), size, FromAddress(address));
  return S_OK;
}

HRESULT Operate(IQVFrame& frame, IQVFrame& other, Input& in) {
  // Declared outside the switch because the setters take a pointer: assigning to it within the
  // call gives AnyProps' result an address.
  Q_AV_PROPS props = {};
  switch (in.Below(11)) {
    case 0:
      return frame.QVAVPropsSet(&(props = AnyProps(in)), in.Props(kChannels));
    case 1:
      return Query<IQFrame>(&frame)->FrameAVPropsSet(&(props = AnyProps(in)));
    case 2:
      return SetAudio(frame, in);
    case 3:
      return Allocate(frame, in);
    case 4:
      return Mix(frame, other, in);
    case 5:
      return EditChannel(frame, in);
    case 6:
      return frame.QVAudioChannelsCommit();
    case 7:
      return frame.QVAudioGain(&other, AnyLevel(in), AnyLevel(in), in.Bool(), nullptr);
    case 8:
      return frame.QVAudioCopyTo(in.Props(kChannels), &other);
    case 9:
      return frame.QVAudioLevels(in.Props(kChannels), AnyLevel(in), AnyLevel(in));
    default:
      return frame.QVOverlay(&other, nullptr, 0, 0, in.Real(), in.Props(kOverlaySettings), nullptr);
  }
}

Outcome Run(Input input) {
  const auto factory = NewFactory();
  std::array<Frame, 2> frames;
  for (Frame& frame : frames) {
    ComPtr<IQFrame> empty;
    // The frames start with no video format given and get audio only from SetAudio, whose result
    // is ignored, so a frame may also enter the loop without any.
    factory->FramesAllocVideo(0, nullptr, empty.Put());
    frame = Query<IQVFrame>(empty);
    SetAudio(*frame, input);
  }
  Outcome outcome;
  for (int done = 0; done < kMaxOperations && !input.IsUsedUp(); ++done) {
    // The two picks are independent, so a frame is often its own source, as in a mix of a frame
    // into itself.
    IQVFrame& frame = *frames[input.Bool()];
    outcome.Add(Operate(frame, *frames[input.Bool()], input));
    // The wait comes before AddFrame so that the frame is not read while work on it is still
    // pending.
    frame.QVWaitAsync();
    AddFrame(&frame, outcome);
  }
  return outcome;
}

}  // namespace

void Fuzz(Input input) { CompareCpuLevels(input, Run); }

}  // namespace verdiq::fuzz
