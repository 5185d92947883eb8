/*
 * Turns each channel of split audio into RMS, VU and peak figures in decibels, and scales chosen
 * channels before measuring them. The RMS comes from the samples as they are, the VU level and the
 * peak from a smoothed copy. A loudness record whose bytes are all zero counts as not yet
 * measured, and that test decides whether audOriginal is filled or left alone. RefreshLoudness
 * skips the test and overwrites both records.
 */
#include "audio/level_meter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

#include "audio/interleave.h"
#include "platform/result.h"
#include "primitives/filter_design.h"
#include "primitives/sample_rounding.h"
#include "primitives/signal_kernels.h"

namespace verdiq {
namespace {

// Taken from the record's own array, so the bound in MeasureChannel follows that array's size.
constexpr int kMeteredChannels = std::extent_v<decltype(Q_AUDIO_LOUDNESS::arrRMS)>;
constexpr double kVuSeconds = 0.3;
constexpr double kFloatPeakSteps = 65536;  // from silence to full scale

template <typename Sample>
constexpr double kFullScale = std::is_integral_v<Sample> ? 32767.0 : 1.0;

// Hosts rely on these scales: a peak's amplitude goes through the same
// 10 × log10 as a power, and a float peak counts against twice full scale, so it reads 3 dB low.
float ToDecibels(double ratio) { return static_cast<float>(10.0 * std::log10(ratio)); }

// A peak of 16384 gives about 0.5, which ToDecibels turns into about -3 dB.
double PeakRatio(int16_t peak) { return peak / kFullScale<int16_t>; }
double PeakRatio(float peak) {
  // A float peak of 1.0 becomes 65536 steps of 131072, a ratio of 0.5.
  return ToSample<int32_t>(peak * kFloatPeakSteps) / (2 * kFloatPeakSteps);
}

// The factor 2 makes a full-scale sine read 0 dB.
template <typename Sample>
float PowerLevel(std::span<const Sample> samples) {
  const double energy =
      SignalKernelsFor<Sample>().dot(samples.data(), samples.data(), samples.size());
  const double count = static_cast<double>(samples.size());
  // A sine that peaks at half of full scale has a mean square of 0.125; doubled, that is 0.25, or
  // about -6 dB. A count of zero would divide zero by zero, so callers must not pass an empty
  // span.
  return ToDecibels(energy * 2 / (count * kFullScale<Sample> * kFullScale<Sample>));
}

// With a cut-off so far below what five taps resolve, this is in effect a moving average.
template <typename Sample>
std::vector<Sample> Smooth(std::span<const Sample> samples, int32_t sample_rate) {
  std::array<double, kFirTaps> taps{};
  // At 48000 Hz this is 1 / 90478, about 0.000011.
  const double cutoff = 1.0 / (sample_rate * 2.0 * std::numbers::pi * kVuSeconds);
  DesignLowPass(cutoff, (kFirTaps - 1) / 2.0, /*kaiser_alpha=*/0.0, taps);

  // Every measurement starts from silence.
  std::vector<Sample> input(kFirTaps - 1);
  input.insert(input.end(), samples.begin(), samples.end());
  std::vector<Sample> output(samples.size());
  // The input is kFirTaps - 1 samples longer than the output, so even the first output sample has
  // a full set of taps to draw on.
  SignalKernelsFor<Sample>().fir(input.data(), taps.data(), output.data(), output.size());
  return output;
}

void MeasureChannel(const QChannelsBuffer& channels, int index, int32_t sample_rate,
                    Q_AUDIO_LOUDNESS* loudness) {
  // A higher index would write past the record's arrays, and an empty channel has no mean power.
  if (index >= kMeteredChannels || channels.SampleCount() == 0) return;
  channels.Visit(index, [&](auto samples) {
    using Sample = SampleOf<decltype(samples)>;
    const std::vector<Sample> smooth = Smooth(samples, sample_rate);
    // Because the peak is that of the smoothed signal, a lone spike reads far lower than its own
    // height.
    const Sample peak = SignalKernelsFor<Sample>().peak(smooth.data(), smooth.size());
    loudness->arrRMS[index] = PowerLevel(samples);
    loudness->arrVUMeter[index] = PowerLevel<Sample>(smooth);
    loudness->arrVUPeaks[index] = ToDecibels(PeakRatio(peak));
  });
}

int MeteredCount(const QChannelsBuffer& channels) {
  return std::min(channels.ChannelCount(), kMeteredChannels);
}

// One nonzero field is enough to make a record count as measured, nValidChannels included.
bool IsEmpty(const Q_AUDIO_LOUDNESS& loudness) {
  using Bytes = std::array<uint8_t, sizeof loudness>;
  return std::bit_cast<Bytes>(loudness) == Bytes{};
}

}  // namespace

void RefreshLoudness(const QChannelsBuffer& channels, int32_t sample_rate, Q_ANC_DATA* anc_data) {
  // Starting from zeros clears levels that an earlier measurement left for channels that this
  // audio lacks.
  Q_AUDIO_LOUDNESS loudness{};
  loudness.nValidChannels = MeteredCount(channels);
  for (int index = 0; index < loudness.nValidChannels; ++index) {
    MeasureChannel(channels, index, sample_rate, &loudness);
  }
  anc_data->audOriginal = loudness;
  anc_data->audOutput = loudness;
}

HRESULT MeasureUnlessKnown(ConstAudioView audio, Q_ANC_DATA* anc_data) {
  if (!IsEmpty(anc_data->audOriginal)) return S_OK;
  QChannelsBuffer channels;
  RETURN_IF_FAILED(AudioSplitChannels(audio, &channels));
  RefreshLoudness(channels, audio.props.nSamplesPerSec, anc_data);
  return S_OK;
}

HRESULT ApplyLevels(AudioView audio, std::u16string_view channel_list, GainRamp gain,
                    Q_ANC_DATA* anc_data) {
  std::vector<int32_t> listed;
  // The list is parsed and the audio split before anything is written, so a failure in either
  // leaves the samples and the records as they were.
  RETURN_IF_FAILED(ParseChannelList(audio.props, channel_list, &listed));
  QChannelsBuffer channels;
  RETURN_IF_FAILED(AudioSplitChannels(audio, &channels));

  const int32_t sample_rate = audio.props.nSamplesPerSec;
  // Decided once, before the loop: the first channel measured into audOriginal makes it nonempty,
  // and a test inside the loop would then skip the rest.
  const bool measure_original = IsEmpty(anc_data->audOriginal);
  for (int index = 0; index < channels.ChannelCount(); ++index) {
    if (std::find(listed.begin(), listed.end(), index) != listed.end()) {
      channels.Visit(index, [&](auto samples) { ApplyGain(samples, gain, kLevelGain); });
      // Measured after the gain, so audOutput describes the scaled samples. A listed channel
      // beyond the metered ones still gets its gain; only its measurement is skipped.
      MeasureChannel(channels, index, sample_rate, &anc_data->audOutput);
      // The other channels are not written back: 32-bit samples would lose their low bits.
      AudioJoinChannel(channels, index, audio);
    } else if (measure_original) {
      MeasureChannel(channels, index, sample_rate, &anc_data->audOriginal);
    }
  }
  anc_data->audOriginal.nValidChannels = MeteredCount(channels);
  anc_data->audOutput.nValidChannels = MeteredCount(channels);
  return S_OK;
}

}  // namespace verdiq
