#include "audio/audio_buffer.h"

#include <algorithm>

#include "audio/down_mix.h"
#include "audio/interleave.h"
#include "pixels/audio_props.h"
#include "platform/result.h"
#include "primitives/sample_rounding.h"
#include "primitives/signal_kernels.h"

namespace verdiq {
namespace {

// Between the two planar forms, 1.0 is 32768.
void ConvertChannel(std::span<const float> from, std::span<int16_t> to) {
  std::ranges::transform(from, to.begin(), [](float x) { return ToSample<int16_t>(x * 0x1p15); });
}

void ConvertChannel(std::span<const int16_t> from, std::span<float> to) {
  WriteSamples(from, SampleFormat::kFloat, reinterpret_cast<uint8_t*>(to.data()), sizeof(float));
}

template <typename Sample>
void ConvertChannel(std::span<const Sample> from, std::span<Sample> to) {
  std::copy(from.begin(), from.end(), to.begin());
}

template <typename Sample>
void MixChannel(const QChannelsBuffer& source, int index, GainRamp source_gain,
                std::span<Sample> target, GainRamp target_gain) {
  std::vector<Sample> copy(target.size());
  const std::span<Sample> addend(copy);
  source.Visit(index, [&](auto channel) { ConvertChannel(channel.first(addend.size()), addend); });
  ApplyGain(addend, source_gain, kMixGain);
  ApplyGain(target, target_gain, kMixGain);
  SignalKernelsFor<Sample>().add(addend.data(), target.data(), target.size());
}

// What Write asks of the audio that it takes.
HRESULT CheckWritable(const Q_AUD_PROPS& props) {
  return IsAudioPropsValid(props) ? CheckConvertible(props) : E_INVALIDARG;
}

double GainAt(GainRamp gain, size_t index) {
  return gain.start + static_cast<double>(index) * gain.slope;
}

// A float holds 24 bits, so the channels would cost a 32-bit target the rest of its bits, even
// where nothing is added, and round the sums of a 24-bit one twice. Such a target is mixed in
// doubles from its own samples, which keeps every bit of a sample that the mix leaves as it was and
// rounds a sum once. Otherwise as QAudioBuffer2::MixFrom.
HRESULT MixAtSamplePrecision(ConstAudioView source, GainRamp source_gain, AudioView target,
                             GainRamp target_gain) {
  RETURN_IF_FAILED(CheckWritable(source.props));
  RETURN_IF_FAILED(CheckWritable(target.props));
  const size_t samples = std::min(source.Samples(), target.Samples());
  if (source.props.nSamplesPerSec != target.props.nSamplesPerSec) return S_OK;
  if (!source_gain.IsAboveZeroWithin(samples)) return S_OK;

  const SampleFormat source_format = SampleFormatOf(source.props.nBitsPerSample).value();
  const SampleFormat target_format = SampleFormatOf(target.props.nBitsPerSample).value();
  const auto source_width = static_cast<size_t>(AudioBytesPerSample(source.props.nBitsPerSample));
  const auto target_width = static_cast<size_t>(AudioBytesPerSample(target.props.nBitsPerSample));
  const size_t source_step = AudioSize(source.props, 1);
  const size_t target_step = AudioSize(target.props, 1);
  std::vector<double> addend(samples);
  std::vector<double> sum(samples);
  const int shared_channels = std::min(source.props.nChannels, target.props.nChannels);
  for (int index = 0; index < shared_channels; ++index) {
    const auto channel = static_cast<size_t>(index);
    ReadSamples(source_format, &source.bytes[channel * source_width], source_step,
                std::span(addend));
    uint8_t* const first = &target.bytes[channel * target_width];
    ReadSamples(target_format, first, target_step, std::span(sum));
    for (size_t i = 0; i < samples; ++i) {
      sum[i] = sum[i] * GainAt(target_gain, i) + addend[i] * GainAt(source_gain, i);
    }
    WriteSamples(std::span<const double>(sum), target_format, first, target_step);
  }
  return S_OK;
}

}  // namespace

HRESULT QAudioBuffer2::SetFormat(const Q_AUD_PROPS& props, size_t samples) {
  if (!IsAudioPropsValid(props)) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckConvertible(props));
  channels_.Allocate(PlanarFormOf(props.nBitsPerSample), props.nChannels, samples);
  format_ = props;
  resamplers_.clear();
  return S_OK;
}

// `produce(index, sample)` gives the samples of one channel as a vector of the type of `sample`.
template <typename Produce>
void QAudioBuffer2::AppendToChannels(Produce produce) {
  const size_t old_count = SampleCount();
  for (int index = 0; index < std::ssize(resamplers_); ++index) {
    channels_.Visit(index, [&](auto before) {
      using Sample = SampleOf<decltype(before)>;
      const std::vector<Sample> added = produce(index, Sample{});
      // A channel that joined the stream late may be a few samples behind the others.
      channels_.Resize(std::max(SampleCount(), old_count + added.size()));
      std::copy(added.begin(), added.end(), channels_.Channel<Sample>(index).data() + old_count);
    });
  }
}

HRESULT QAudioBuffer2::Write(ConstAudioView audio, Surplus surplus) {
  if (!IsAudioPropsValid(audio.props)) return E_INVALIDARG;
  if (!IsAudioPropsValid(format_)) RETURN_IF_FAILED(SetFormat(audio.props, 0));
  QChannelsBuffer incoming;
  RETURN_IF_FAILED(AudioSplitChannels(audio, {}, channels_.Form(), &incoming));
  const int shared_channels = std::min(incoming.ChannelCount(), channels_.ChannelCount());
  if (surplus == Surplus::kDownMix) AudioMixChannels(incoming, shared_channels);

  resamplers_.resize(static_cast<size_t>(shared_channels));
  AppendToChannels([&]<typename Sample>(int index, Sample) {
    Resampler& resampler = resamplers_[static_cast<size_t>(index)];
    resampler.SetRates(audio.props.nSamplesPerSec, format_.nSamplesPerSec);
    return resampler.Resample<Sample>(incoming.Channel<Sample>(index));
  });
  return S_OK;
}

void QAudioBuffer2::Flush() {
  AppendToChannels([&]<typename Sample>(int index, Sample) {
    return resamplers_[static_cast<size_t>(index)].Flush<Sample>();
  });
}

HRESULT QAudioBuffer2::Read(AudioView target, int channels) const {
  RETURN_IF_FAILED(CheckConvertible(target.props));
  if (target.props.nSamplesPerSec != format_.nSamplesPerSec) return kInvalidMedia;
  QChannelsBuffer fitted = channels_;
  fitted.SetChannels(std::min(channels, target.props.nChannels));
  fitted.Resize(target.Samples());
  AudioJoinChannels(fitted, target);
  return S_OK;
}

int QAudioBuffer2::MixFrom(const QAudioBuffer2& source, GainRamp source_gain,
                           GainRamp target_gain) {
  if (!IsAudioPropsValid(format_) && FAILED(SetFormat(source.format_, source.SampleCount()))) {
    return 0;
  }
  const size_t samples = std::min(SampleCount(), source.SampleCount());
  if (format_.nSamplesPerSec != source.format_.nSamplesPerSec) return 0;
  if (!source_gain.IsAboveZeroWithin(samples)) return 0;

  const int shared_channels = std::min(channels_.ChannelCount(), source.channels_.ChannelCount());
  for (int index = 0; index < shared_channels; ++index) {
    channels_.Visit(index, [&](auto target) {
      MixChannel(source.channels_, index, source_gain, target.first(samples), target_gain);
    });
  }
  return shared_channels;
}

HRESULT MixAudio(ConstAudioView source, GainRamp source_gain, AudioView target,
                 GainRamp target_gain) {
  const std::optional<SampleFormat> target_format = SampleFormatOf(target.props.nBitsPerSample);
  if (target_format == SampleFormat::kInt24 || target_format == SampleFormat::kInt32) {
    return MixAtSamplePrecision(source, source_gain, target, target_gain);
  }
  QAudioBuffer2 addend;
  QAudioBuffer2 sum;
  // A 16-bit target takes the source straight into its planar form: a 32-bit sample that went to
  // 16 bits by way of a float would be rounded twice.
  if (target_format == SampleFormat::kInt16) {
    Q_AUD_PROPS addend_format = source.props;
    addend_format.nBitsPerSample = target.props.nBitsPerSample;
    RETURN_IF_FAILED(addend.SetFormat(addend_format, 0));
  }
  RETURN_IF_FAILED(addend.Write(source));
  RETURN_IF_FAILED(sum.Write(target));
  const int mixed_channels = sum.MixFrom(addend, source_gain, target_gain);
  // The other channels are not written back: 32-bit samples would lose their low bits.
  return sum.Read(target, mixed_channels);
}

}  // namespace verdiq
