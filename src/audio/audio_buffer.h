// A working buffer that takes audio of any format, mixes it under gain ramps and gives it back.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/audio_view.h"
#include "audio/channels_buffer.h"
#include "audio/gain.h"
#include "audio/resampler.h"

namespace verdiq {

// It has no lock: an instance belongs to one thread at a time.
class QAudioBuffer2 {
 public:
  // What Write does with the channels for which the buffer has no room.
  enum class Surplus { kDrop, kDownMix };

  size_t SampleCount() const { return channels_.SampleCount(); }

  // Replaces the contents with `samples` of silence in this format.
  HRESULT SetFormat(const Q_AUD_PROPS& props, size_t samples);

  // Appends `audio`, converted to the buffer's form and rate. A buffer without a format takes that
  // of `audio`. Resampling runs on from one write into the next.
  HRESULT Write(ConstAudioView audio, Surplus surplus = Surplus::kDrop);

  // Appends the samples that resampling still holds back.
  void Flush();

  // Fills the first `channels` channels of `target` from the start of the buffer, with silence
  // where the buffer has no samples or no channel. kInvalidMedia for another rate than the
  // buffer's.
  HRESULT Read(AudioView target, int channels = kMaxAudioChannels) const;

  // Adds `source` to the samples and channels that both have, each side under its gain. A buffer
  // without a format first becomes silence in the source's. Nothing is mixed at unequal rates, or
  // where the source's gain never rises above zero. Returns how many channels were mixed.
  int MixFrom(const QAudioBuffer2& source, GainRamp source_gain, GainRamp target_gain);

 private:
  template <typename Produce>
  void AppendToChannels(Produce produce);

  Q_AUD_PROPS format_{};
  QChannelsBuffer channels_;
  std::vector<Resampler> resamplers_;  // one for each channel that the last write reached
};

// Mixes `source` into `target` in place; both have the same rate. A 24- or 32-bit target is mixed
// at the precision of its samples, so that one to which nothing is added keeps every bit and a sum
// is rounded once.
HRESULT MixAudio(ConstAudioView source, GainRamp source_gain, AudioView target,
                 GainRamp target_gain);

}  // namespace verdiq
