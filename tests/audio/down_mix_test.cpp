/*
 * Mixes a single sample per channel down to fewer channels and checks which inputs reached which
 * output. Mixed loads the samples into a planar buffer, runs AudioMixChannels on it in place and
 * collects the first sample of the channels that are left. Bits supplies inputs whose sums can be
 * read back as sets of channels.
 */
#include "audio/down_mix.h"

#include <gtest/gtest.h>

#include "support/audio_samples.h"

namespace verdiq {
namespace {

template <typename Sample>
std::vector<Sample> Mixed(const std::vector<Sample>& samples, int target, bool mixes = true) {
  QChannelsBuffer buffer;
  buffer.Allocate(std::is_integral_v<Sample> ? PlanarForm::kInt16 : PlanarForm::kFloat,
                  static_cast<int>(samples.size()), 1);
  for (int i = 0; i < buffer.ChannelCount(); ++i) buffer.Channel<Sample>(i)[0] = samples[i];
  // The result tells whether channels were folded together; it is false when the count grows or
  // stays.
  EXPECT_EQ(AudioMixChannels(buffer, target), mixes);
  std::vector<Sample> mixed(buffer.ChannelCount());
  for (int i = 0; i < buffer.ChannelCount(); ++i) mixed[i] = buffer.Channel<Sample>(i)[0];
  return mixed;
}

// Channel n holds 2^n, so a sum shows which channels went into it.
Shorts Bits(int channels) {
  Shorts bits;
  for (int i = 0; i < channels; ++i) bits.push_back(static_cast<int16_t>(1 << i));
  return bits;
}

TEST(DownMix, FoldsEachChannelTowardsItsSide) {
  EXPECT_EQ(Mixed(Bits(12), 1), Shorts{0b1111'1111'1111});
  // Channels 2 and 3 go to both sides: 1 + 4 + 8 + 16 = 0b01'1101 on the left, 2 + 4 + 8 + 32 =
  // 0b10'1110 on the right.
  EXPECT_EQ(Mixed(Bits(6), 2), (Shorts{0b01'1101, 0b10'1110}));
  EXPECT_EQ(Mixed(Bits(6), 3), (Shorts{0b01'1001, 0b10'1010, 4}));
  // Channel 8 goes to both sides. Channel 11 is in none of these sums, though the mix to mono has
  // it.
  EXPECT_EQ(Mixed(Bits(12), 5), (Shorts{0b011'0100'0001, 0b101'1010'0010, 4, 8, 16}));
  EXPECT_EQ(Mixed(Bits(8), 6), (Shorts{1 + 64, 2 + 128, 4, 8, 16 + 64, 32 + 128}));
  EXPECT_EQ(Mixed(Bits(12), 8),
            (Shorts{1 + 512, 2 + 1024, 4, 8, 16 + 256 + 512, 32 + 256 + 1024, 64, 128}));
}

TEST(DownMix, SaturatesOnly16BitSums) {
  // 30000 + 30000 = 60000 is clamped to 32767 instead of wrapping round to -5536.
  EXPECT_EQ(Mixed(Shorts{30000, -30000, 0, 0, 30000, -30000}, 2), (Shorts{32767, -32768}));
  EXPECT_EQ(Mixed(Floats{0.75f, 0.75f}, 1), Floats{1.5f});
}

TEST(DownMix, AddsSilenceForMoreChannelsAndKeepsAllForNone) {
  EXPECT_EQ(Mixed(Bits(2), 4, false), (Shorts{1, 2, 0, 0}));
  EXPECT_EQ(Mixed(Bits(2), 0, false), (Shorts{1, 2}));
}

}  // namespace
}  // namespace verdiq
