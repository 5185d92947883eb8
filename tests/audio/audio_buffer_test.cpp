/*
 * Puts a few known samples into a QAudioBuffer2 and compares what comes back with values worked
 * out by hand. The first write or SetFormat fixes the buffer's format, and later writes are
 * converted to it, whatever their rate, depth or channels. Read and MixFrom do no such conversion
 * of rate: one returns an error, the other adds nothing.
 */
#include "audio/audio_buffer.h"

#include "platform/file.h"
#include "support/audio_samples.h"
#include "support/check.h"

namespace verdiq {
namespace {

Shorts ReadShorts(const QAudioBuffer2& buffer, const Q_AUD_PROPS& props, size_t samples) {
  // Filled with -1, so that a sample which Read leaves untouched cannot pass for silence.
  Shorts out(samples * props.nChannels, -1);
  EXPECT_OK(buffer.Read({props, {reinterpret_cast<uint8_t*>(out.data()), out.size() * 2}}));
  return out;
}

TEST(AudioBuffer, ConvertsLaterWritesToTheFormatOfTheFirst) {
  QAudioBuffer2 buffer;
  ASSERT_OK(buffer.Write({AudioProps(2), BytesOf(Shorts{1, 2})}));
  ASSERT_OK(buffer.Write({AudioProps(1, kFloatBits), BytesOf(Floats{0.5f})}));
  ASSERT_OK(buffer.Write({AudioProps(3), BytesOf(Shorts{10, 20, 5})}));
  ASSERT_OK(
      buffer.Write({AudioProps(3), BytesOf(Shorts{10, 20, 5})}, QAudioBuffer2::Surplus::kDownMix));
  EXPECT_RESULT(buffer.Write({AudioProps(2, 8), BytesOf(Shorts{1})}), kInvalidMedia);
  EXPECT_RESULT(buffer.Write({AudioProps(0), {}}), E_INVALIDARG);

  // Mono 0.5 becomes 0.5 * 32768 = 16384 on the left only. The surplus third channel is dropped,
  // then with kDownMix added to both sides: 10 + 5 and 20 + 5. The fifth sample lies past the end
  // and reads as silence.
  EXPECT_EQ(ReadShorts(buffer, AudioProps(2), 5), (Shorts{1, 2, 16384, 0, 10, 20, 15, 25, 0, 0}));
  EXPECT_RESULT(buffer.Read({AudioProps(2, 16, 44100), {}}), kInvalidMedia);
}

TEST(AudioBuffer, ResamplesEachChannelOnFromWriteToWrite) {
  Shorts block;
  for (int i = 0; i < 1920; ++i) block.insert(block.end(), {10000, -5000});
  QAudioBuffer2 buffer;
  ASSERT_OK(buffer.SetFormat(AudioProps(2, 16, 44100), 0));
  for (int i = 0; i < 3; ++i) ASSERT_OK(buffer.Write({AudioProps(2), BytesOf(block)}));
  buffer.Flush();

  // 1920 * 44100 / 48000 = 1764 samples for each write, complete only after Flush.
  ASSERT_EQ(buffer.SampleCount(), 3 * 1764);
  const Shorts out = ReadShorts(buffer, AudioProps(2, 16, 44100), buffer.SampleCount());
  // A constant signal shows up a seam between writes; 9800 is 10000 times the resampler's gain of
  // 0.98.
  for (size_t i = 100; i + 100 < out.size(); ++i) ASSERT_EQ(out[i], i % 2 ? -4900 : 9800) << i;
}

TEST(AudioBuffer, MixesIntoAnEmptyBufferButNotAcrossRates) {
  QAudioBuffer2 source;
  ASSERT_OK(source.Write({AudioProps(1), BytesOf(Shorts{100, -200})}));
  QAudioBuffer2 empty;
  empty.MixFrom(source, {.start = 0.5}, {});
  EXPECT_EQ(ReadShorts(empty, AudioProps(1), 2), (Shorts{50, -100}));

  QAudioBuffer2 slower;
  ASSERT_OK(slower.SetFormat(AudioProps(1, 16, 44100), 2));
  slower.MixFrom(source, {}, {});
  EXPECT_EQ(ReadShorts(slower, AudioProps(1, 16, 44100), 2), (Shorts{0, 0}));
}

}  // namespace
}  // namespace verdiq
