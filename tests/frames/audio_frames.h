// Frames that hold audio and nothing else.
#pragma once

#include <cmath>
#include <vector>

#include "frames/caller_bytes.h"
#include "support/audio_samples.h"
#include "support/frame_fixtures.h"

namespace verdiq {

// 24-bit samples are three little-endian bytes.
inline Bytes Packed24(const std::vector<int32_t>& values) {
  Bytes packed;
  for (const int32_t value : values) {
    // The top byte is dropped, so values must fit into 24 signed bits: 0x123456 becomes 56 34 12,
    // and -1 becomes FF FF FF.
    for (const int shift : {0, 8, 16}) packed.push_back(static_cast<uint8_t>(value >> shift));
  }
  return packed;
}

// 20 * log10(0.5), the level that halves a sample exactly; -6 dB would be a factor of 0.501.
inline constexpr double kHalfDb = -6.020599913279624;
inline constexpr double kSilenceDb = -HUGE_VAL;

class AudioFrames : public testing::Test {
 protected:
  // The default type lets a braced list such as {1, 2} stand for 16-bit samples.
  template <typename Samples = Shorts>
  TestFrame Make(const Q_AUD_PROPS& props, const Samples& samples) {
    TestFrame frame = MakeEmptyFrame(*factory_);
    const auto size = static_cast<int32_t>(samples.size() * sizeof(samples[0]));
    Require(frame.qv->QVAudioSet(&props, size, ToAddress(samples.data())));
    return frame;
  }

  // Reads the bytes as they are, without converting: Samples has to match the frame's width, or be
  // Bytes to compare widths that have no type of their own.
  template <typename Samples = Shorts>
  static Samples AudioOf(const TestFrame& frame) {
    const FrameBytesInfo info = frame.Info();
    const auto* first = FromAddress<typename Samples::value_type>(info.audio);
    return Samples(first, first + info.audio_size / sizeof *first);
  }

  static Q_AUD_PROPS PropsOf(const TestFrame& frame) { return frame.Info().props.audProps; }
  static Q_ANC_DATA LevelsOf(const TestFrame& frame) { return frame.Info().props.ancData; }

  ComPtr<IQFrames_I> factory_ = MakeFactory();
};

}  // namespace verdiq
