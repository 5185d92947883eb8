/*
 * Runs sines through a Resampler and measures how far the output is from the ideal sine at the new
 * rate. ResampleInBlocks feeds the input piece by piece and ends with a Flush, since the resampler
 * holds back its last samples until then. ErrorDb turns the difference into decibels, and the
 * tests set a bound on it or compare two ways of cutting up the same input.
 */
#include "audio/resampler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/audio_samples.h"

namespace verdiq {
namespace {

// The resampler's own gain, by which the ideal signals are scaled. Between equal rates it does not
// apply.
constexpr double kGain = 0.98;

template <typename Sample>
std::vector<Sample> ResampleInBlocks(const std::vector<Sample>& input, int32_t in_rate,
                                     int32_t out_rate, const std::vector<size_t>& block_sizes) {
  Resampler resampler;
  std::vector<Sample> output;
  const auto append = [&](const auto& more) {
    output.insert(output.end(), more.begin(), more.end());
  };
  std::span<const Sample> rest(input);
  // The block sizes are used in rotation. A 0 among them tests an empty block, but one must be
  // positive or the loop would not end.
  for (size_t block = 0; !rest.empty(); ++block) {
    const size_t size = std::min(block_sizes[block % block_sizes.size()], rest.size());
    // Set before each block: the same rates again must not disturb the history.
    resampler.SetRates(in_rate, out_rate);
    append(resampler.Resample(rest.first(size)));
    rest = rest.subspan(size);
  }
  append(resampler.Flush<Sample>());
  return output;
}

// Against `power`, and without both ends, where the filter meets the silence around the signal.
template <typename Sample>
double ErrorDb(const std::vector<Sample>& actual, const std::vector<double>& ideal, double power) {
  // More than 400 values are needed, or none are left to measure.
  constexpr size_t kEdge = 200;
  double error = 0.0;
  for (size_t i = kEdge; i + kEdge < actual.size(); ++i) error += std::pow(actual[i] - ideal[i], 2);
  return 10 * std::log10(error / static_cast<double>(actual.size() - 2 * kEdge) / power);
}

TEST(Resampler, KeepsASineCleanAndSeamlessAcrossUnevenBlocks) {
  const struct {
    int32_t in_rate, out_rate;
    double hertz;
  } cases[] = {{48000, 44100, 997},
               {48000, 44100, 15000},
               {44100, 48000, 997},
               {8000, 48000, 1000},
               {48000, 44101, 15000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in_rate << " to " << c.out_rate << ", " << c.hertz);
    const Floats input = Sine<float>(c.hertz, 1.0, c.in_rate, c.in_rate);
    const Floats output = ResampleInBlocks(input, c.in_rate, c.out_rate, {1, 1920, 0, 7, 801, 33});
    ASSERT_EQ(output.size(), c.out_rate);
    EXPECT_TRUE(output == ResampleInBlocks(input, c.in_rate, c.out_rate, {input.size()}));
    // 0.5 is the power of a sine of amplitude 1. At -80 dB the mean squared error is 5e-9, a
    // typical deviation of 0.00007.
    const double error = ErrorDb(output, Sine<double>(c.hertz, kGain, c.out_rate, c.out_rate), 0.5);
    EXPECT_LT(error, -80);
  }
}

TEST(Resampler, Rounds16BitSamplesToTheirOwnNoiseFloor) {
  const Shorts output = ResampleInBlocks(Sine<int16_t>(997, 30000, 9600), 48000, 44100, {1920});
  const auto ideal = Sine<double>(997, 30000 * kGain, output.size(), 44100);
  // Rounding alone has a mean squared error of 1 / 12, about -97 dB against this power.
  EXPECT_LT(ErrorDb(output, ideal, 30000.0 * 30000 / 2), -85);
}

TEST(Resampler, RemovesWhatTheNewRateCannotHold) {
  // 23500 Hz is above half the new rate, 22050 Hz, so the ideal output is silence.
  const Floats output = ResampleInBlocks(Sine<float>(23500, 1.0, 9600), 48000, 44100, {1920});
  EXPECT_LT(ErrorDb(output, std::vector<double>(output.size()), 0.5), -80);
}

TEST(Resampler, StepsFurtherThanABlockAtASteepRatio) {
  const Floats input = Sine<float>(3, 1.0, 4800);
  // One output sample takes 480 input samples, so most blocks of 50 yield nothing and the position
  // has to carry over.
  const Floats output = ResampleInBlocks(input, 48000, 100, {50});
  EXPECT_EQ(output.size(), 10);
  EXPECT_EQ(output, ResampleInBlocks(input, 48000, 100, {input.size()}));
}

TEST(Resampler, HoldsBackItsHistoryAndDropsItWithAChangeOfRate) {
  const Shorts input = Sine<int16_t>(997, 30000, 100);
  Resampler resampler;
  resampler.SetRates(24000, 48000);
  // The last 32 input samples wait for their successors.
  EXPECT_EQ(resampler.Resample<int16_t>(input).size(), 2 * (100 - 32));
  resampler.SetRates(24000, 24000);
  EXPECT_EQ(resampler.Resample<int16_t>(input), input);
  resampler.SetRates(24000, 48000);
  // The 32 samples held back were dropped at the change to equal rates; returning to the old rates
  // does not revive them.
  EXPECT_EQ(resampler.Flush<int16_t>(), Shorts{});
}

}  // namespace
}  // namespace verdiq
