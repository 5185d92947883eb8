/*
 * Checks the loudness records that a frame keeps beside its audio, and the gains and ramps of
 * QVAudioLevels. New audio fills both records alike; a later gain changes the samples and the
 * output record, while the original record keeps describing the audio as it came in.
 */
#include "audio_frames.h"

namespace verdiq {
namespace {

using AudioLevels = AudioFrames;

TEST_F(AudioLevels, MeasureNewAudioOnTheMetersScales) {
  // A five-sample mean lets sin(5x) / (5 sin x) of a sine through, with x = π f / rate.
  const double x = std::numbers::pi * 1000 / 48000;
  const double smoothed = std::sin(5 * x) / (5 * std::sin(x));
  // The amplitude is relative to full scale, and a full-scale sine reads 0 dB RMS: 3276.7 of 32767
  // gives -20 dB, and 2^30 in 32 bits gives about -6. The meter sees the smoothed sine, here about
  // 0.983 of it. Peaks are on a scale of 10 * log10, with a further half for float and 32-bit
  // audio.
  const struct {
    TestFrame frame;
    double amplitude;
    double peak_scale;
  } cases[] = {{Make(AudioProps(1), Sine<int16_t>(1000, 32767, 48000)), 1, 1},
               {Make(AudioProps(1), Sine<int16_t>(1000, 3276.7, 48000)), 0.1, 1},
               {Make(AudioProps(1, kFloatBits), Sine<float>(1000, 1, 48000)), 1, 0.5},
               {Make(AudioProps(1, 32), Sine<int32_t>(1000, 0x1p30, 48000)), 0.5, 0.5}};
  for (const auto& c : cases) {
    const Q_ANC_DATA levels = LevelsOf(c.frame);
    for (const Q_AUDIO_LOUDNESS& record : {levels.audOriginal, levels.audOutput}) {
      EXPECT_EQ(record.nValidChannels, 1);
      EXPECT_NEAR(record.arrRMS[0], 20 * std::log10(c.amplitude), 0.002);
      EXPECT_NEAR(record.arrVUMeter[0], 20 * std::log10(c.amplitude * smoothed), 0.002);
      EXPECT_NEAR(record.arrVUPeaks[0], 10 * std::log10(c.amplitude * smoothed * c.peak_scale),
                  0.002);
    }
  }
  const Q_AUDIO_LOUDNESS silence = LevelsOf(Make(AudioProps(1), {0, 0})).audOutput;
  EXPECT_EQ((Floats{silence.arrRMS[0], silence.arrVUMeter[0], silence.arrVUPeaks[0]}),
            Floats(3, -HUGE_VALF));
}

TEST_F(AudioLevels, GainChangesTheListedChannelsAndTheOutputRecord) {
  const TestFrame frame = Make(AudioProps(2), {10000, 10000});
  const Q_ANC_DATA before = LevelsOf(frame);
  // A list without any channel number picks no channel, unlike a null list, which picks them all.
  ASSERT_OK(frame.qv->QVAudioLevels(Bstr(u"none"), -6, -6));
  ASSERT_OK(frame.qv->QVAudioLevels(Bstr(u"1"), -6, -6));
  // 16-bit gains move in steps of 1/256, so 0.501 becomes 0.5.
  EXPECT_EQ(AudioOf(frame), (Shorts{10000, 5000}));
  ASSERT_OK(frame.qv->QVAudioLevels(nullptr, 0, 0));

  const Q_ANC_DATA after = LevelsOf(frame);
  EXPECT_EQ(after.audOriginal.arrRMS[1], before.audOriginal.arrRMS[1]);
  EXPECT_EQ(after.audOutput.arrRMS[0], before.audOutput.arrRMS[0]);
  // The level falls by exactly one half and not by the 6 dB asked for, since the output record is
  // measured on the samples as they were rounded.
  EXPECT_NEAR(after.audOutput.arrRMS[1], before.audOutput.arrRMS[1] + kHalfDb, 1e-4);
}

TEST_F(AudioLevels, UnlistedChannelsKeepEveryBitAndFillAnEmptyOriginalRecord) {
  using Ints = std::vector<int32_t>;
  const TestFrame frame = Make(AudioProps(2, 32), Ints{0x12345679, 1 << 20});
  Q_AV_PROPS unmeasured{};
  unmeasured.audProps = PropsOf(frame);
  // Setting props with zeroed levels wipes both records, so a 0 below means that the value was not
  // filled in. The unlisted channel 0 gets its original level and the listed channel 1 does not.
  ASSERT_OK(frame->FrameAVPropsSet(&unmeasured));
  ASSERT_OK(frame.qv->QVAudioLevels(Bstr(u"1"), kHalfDb, kHalfDb));

  EXPECT_EQ(AudioOf<Ints>(frame), (Ints{0x12345679, 1 << 19}));
  const Q_ANC_DATA levels = LevelsOf(frame);
  EXPECT_LT(levels.audOriginal.arrRMS[0], 0);
  EXPECT_EQ(levels.audOriginal.arrRMS[1], 0);
  EXPECT_EQ(levels.audOutput.arrRMS[0], 0);
  EXPECT_EQ(levels.audOriginal.nValidChannels, 2);
}

TEST_F(AudioLevels, RampsAreLinearInAmplitudeAndLimitedFor16Bits) {
  const TestFrame shorts = Make(AudioProps(1), Shorts(4, 400));
  // The factor runs 1, 0.75, 0.5, 0.25: the end level is not reached within these samples but
  // would belong to the next one.
  ASSERT_OK(shorts.qv->QVAudioLevels(nullptr, 0, kSilenceDb));
  EXPECT_EQ(AudioOf(shorts), (Shorts{400, 300, 200, 100}));
  // 60 dB is a factor of 1000, but a 16-bit gain stops at 32767 / 256, just under 128. So 200
  // becomes 25599 instead of saturating, and 100 becomes 12800, while 400 and 300 hit the limit of
  // the sample.
  ASSERT_OK(shorts.qv->QVAudioLevels(nullptr, 60, 60));
  EXPECT_EQ(AudioOf(shorts), (Shorts{32767, 32767, 25599, 12800}));

  const TestFrame floats = Make(AudioProps(1, kFloatBits), Floats(4, 2));
  // Float samples are not limited, so 1.5 stays above full scale.
  ASSERT_OK(floats.qv->QVAudioLevels(nullptr, kSilenceDb, 0));
  EXPECT_EQ(AudioOf<Floats>(floats), (Floats{0, 0.5f, 1, 1.5f}));
}

TEST_F(AudioLevels, GainReachesTheChannelsBeyondTheRecords) {
  const TestFrame frame = Make(AudioProps(128), Shorts(128, 1000));
  ASSERT_OK(frame.qv->QVAudioLevels(nullptr, kHalfDb, kHalfDb));
  EXPECT_EQ(AudioOf(frame), Shorts(128, 500));
  const Q_ANC_DATA levels = LevelsOf(frame);
  for (const Q_AUDIO_LOUDNESS& record : {levels.audOriginal, levels.audOutput}) {
    // The records have room for 32 channels, so the count stops there although all 128 are
    // changed.
    EXPECT_EQ(record.nValidChannels, 32);
    EXPECT_EQ(record.arrRMS[31], record.arrRMS[0]);
    EXPECT_EQ(record.arrEBUMode_M[0], 0);
  }
}

TEST_F(AudioLevels, NeedAudioAndLevelsThatAreNumbers) {
  EXPECT_RESULT(MakeEmptyFrame(*factory_).qv->QVAudioLevels(nullptr, -6, -6), S_FALSE);
  const TestFrame frame = Make(AudioProps(1), {7});
  EXPECT_RESULT(frame.qv->QVAudioLevels(nullptr, NAN, 0), E_INVALIDARG);
  // 800 dB is a finite number, but as a factor it is 10^40, more than a float can hold.
  EXPECT_RESULT(frame.qv->QVAudioLevels(nullptr, 0, 800), E_INVALIDARG);
  EXPECT_EQ(AudioOf(frame), Shorts{7});
}

}  // namespace
}  // namespace verdiq
