#include "audio/down_mix.h"

#include "primitives/signal_kernels.h"

namespace verdiq {
namespace {

// Sets of channels, one bit for each.
constexpr unsigned kLeft = 1 << 0;
constexpr unsigned kRight = 1 << 1;
constexpr unsigned kBackLeft = 1 << 4;
constexpr unsigned kBackRight = 1 << 5;
constexpr int kSurroundChannels = 6;

// Where a dropped channel goes when the result has back channels, and when it has none.
struct Fold {
  int channel;
  unsigned with_back;
  unsigned front_only;
};

// Channels that are not listed have no known position and are dropped.
constexpr Fold kFolds[] = {
    {2, 0, kLeft | kRight},                       // centre
    {3, 0, kLeft | kRight},                       // low frequencies
    {4, 0, kLeft},                                // back left
    {5, 0, kRight},                               // back right
    {6, kLeft | kBackLeft, kLeft},                // left of centre
    {7, kRight | kBackRight, kRight},             // right of centre
    {8, kBackLeft | kBackRight, kLeft | kRight},  // back centre
    {9, kLeft | kBackLeft, kLeft},                // side left
    {10, kRight | kBackRight, kRight},            // side right
};

void AddChannel(QChannelsBuffer& buffer, int from, int into) {
  buffer.Visit(into, [&](auto sum) {
    using Sample = SampleOf<decltype(sum)>;
    SignalKernelsFor<Sample>().add(buffer.Channel<Sample>(from).data(), sum.data(), sum.size());
  });
}

void FoldToMono(QChannelsBuffer& buffer) {
  for (int channel = 1; channel < buffer.ChannelCount(); ++channel) AddChannel(buffer, channel, 0);
}

void FoldByPosition(QChannelsBuffer& buffer, int target_channels) {
  for (const Fold& fold : kFolds) {
    if (fold.channel < target_channels || fold.channel >= buffer.ChannelCount()) continue;
    const unsigned targets =
        target_channels >= kSurroundChannels ? fold.with_back : fold.front_only;
    for (int into = 0; into < kSurroundChannels; ++into) {
      if (targets >> into & 1) AddChannel(buffer, fold.channel, into);
    }
  }
}

}  // namespace

bool AudioMixChannels(QChannelsBuffer& buffer, int target_channels) {
  if (target_channels < 1) return false;
  const bool mixes = target_channels < buffer.ChannelCount() && buffer.SampleCount() > 0;
  if (mixes && target_channels == 1) {
    FoldToMono(buffer);
  } else if (mixes) {
    FoldByPosition(buffer, target_channels);
  }
  buffer.SetChannels(target_channels);
  return mixes;
}

}  // namespace verdiq
