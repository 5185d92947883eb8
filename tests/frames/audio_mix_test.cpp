/*
 * Adds the audio of one frame to that of another and compares the result, sample by sample, with
 * sums worked out by hand or, for long pseudo-random input, in long double. Two static helpers
 * wrap the gain call and the mix call and hand back the HRESULT unchecked, so that refusals can be
 * tested as well. The target changes in place and keeps its own sample format. Positions passed by
 * pointer move on with each mix and become -1 at the end of a frame's audio.
 */
#include <thread>

#include "audio_frames.h"

namespace verdiq {
namespace {

class AudioMix : public AudioFrames {
 protected:
  static HRESULT Gain(const TestFrame& target, const TestFrame& source, double db_start = 0,
                      double db_end = 0, bool symmetric = false) {
    return target.qv->QVAudioGain(source.qv.Get(), db_start, db_end, symmetric, nullptr);
  }

  // One gain serves as both start and end, so the level stays constant. A count of -1 mixes as far
  // as both frames reach, and a null position starts at the first sample.
  static HRESULT MixAt(const TestFrame& target, int32_t* target_position, const TestFrame& source,
                       int32_t* source_position, int32_t samples = -1, double db = 0) {
    return target.qv->QVAudioMix(target_position, source.qv.Get(), source_position, samples, db, db,
                                 false);
  }
};

// A gain ramp is linear in amplitude and stops one step short of its end: a fade-in over four
// samples uses 0, 0.25, 0.5 and 0.75, so 4000 + 800 * 0.25 = 4200. With symmetric set, the target
// gets one minus the source's gain, and the same sample becomes 4000 * 0.75 + 200 = 3200. Sums
// saturate, as 4000 + 32000 does at 32767. A gain of 60 dB would be a factor of 1000 but is held
// at 32, which gives 100 * 32 + 4000 = 7200.
TEST_F(AudioMix, AddsUnderTheGainOfEachSide) {
  const struct {
    const char* name;
    double db_start, db_end;
    bool symmetric;
    Shorts source, expected;
  } cases[] = {
      {"unit gain", 0, 0, false, {1, 32000, -32768, 4}, {4001, 32767, -32768, 4004}},
      {"halves", kHalfDb, kHalfDb, true, Shorts(4, 800), {2400, 2400, -1600, 2400}},
      {"fade-in", kSilenceDb, 0, false, Shorts(4, 800), {4000, 4200, -3600, 4600}},
      {"cross-fade", kSilenceDb, 0, true, Shorts(4, 800), {4000, 3200, -1600, 1600}},
      {"silence", kSilenceDb, kSilenceDb, true, Shorts(4, 800), {4000, 4000, -4000, 4000}},
      {"gain limit of 32", 60, 60, false, {100}, {7200, 4000, -4000, 4000}},
  };
  for (const auto& c : cases) {
    const TestFrame target = Make(AudioProps(1), {4000, 4000, -4000, 4000});
    const TestFrame source = Make(AudioProps(1), c.source);
    ASSERT_OK(Gain(target, source, c.db_start, c.db_end, c.symmetric));
    EXPECT_EQ(AudioOf(target), c.expected) << c.name;
    EXPECT_EQ(AudioOf(source), c.source) << c.name;
  }
}

// Channels pair up by index, and a target channel without a partner keeps its exact value. The
// float 0.5 counts as 16384 in 16 bits, hence 16385.
TEST_F(AudioMix, KeepsTheTargetsFormatAndMixesTheChannelsBothHave) {
  const TestFrame stereo = Make(AudioProps(2), {1, 2});
  ASSERT_OK(Gain(stereo, Make(AudioProps(1, kFloatBits), Floats{0.5f})));
  EXPECT_EQ(AudioOf(stereo), (Shorts{16385, 2}));

  const TestFrame mono = Make(AudioProps(1, kFloatBits), Floats{0.75f});
  ASSERT_OK(Gain(mono, Make(AudioProps(2), {16384, 9})));
  // A float target is not clipped at full scale: 0.75 + 16384 / 32768 stays 1.25.
  EXPECT_EQ(AudioOf<Floats>(mono), Floats{1.25f});

  using Ints = std::vector<int32_t>;
  const TestFrame deep = Make(AudioProps(2, 32), Ints{1 << 20, 0x12345679});
  ASSERT_OK(Gain(deep, Make(AudioProps(1), {16})));
  EXPECT_EQ(AudioOf<Ints>(deep), (Ints{1 << 21, 0x12345679}));
}

TEST_F(AudioMix, ADeepTargetKeepsEveryBitOfWhatIsAddedAndWhatIsLeft) {
  using Ints = std::vector<int32_t>;
  constexpr int32_t kDeep = 0x12345679;  // More bits than a float holds.
  const struct {
    const char* name;
    TestFrame source;
    double db;
    bool symmetric;
    // A source sample is shifted up to 32 bits before it is added, so 1 weighs 65536 from 16 bits
    // and 256 from 24 bits. The 24-bit source is mono and reaches the first channel alone, which
    // is why the second and fourth values stay as they were.
    Ints expected;
  } cases[] = {
      {"16-bit silence", Make(AudioProps(2), Shorts(4)), 0, false, Ints(4, kDeep)},
      {"float silence", Make(AudioProps(2, kFloatBits), Floats(4)), 0, false, Ints(4, kDeep)},
      {"16 bits",
       Make(AudioProps(2), {1, -1, 0, 2}),
       0,
       false,
       {kDeep + 65536, kDeep - 65536, kDeep, kDeep + 131072}},
      {"24 bits",
       Make(AudioProps(1, 24), std::vector<uint8_t>{1, 0, 0, 0xFF, 0xFF, 0xFF}),
       0,
       false,
       {kDeep + 256, kDeep, kDeep - 256, kDeep}},
      {"32 bits",
       Make(AudioProps(2, 32), Ints{1, -kDeep, INT32_MAX, 3}),
       0,
       false,
       {kDeep + 1, 0, INT32_MAX, kDeep + 3}},
      {"halves",
       Make(AudioProps(2, 32), Ints{3, 5, -kDeep, kDeep}),
       kHalfDb,
       true,
       {(kDeep + 3) / 2, (kDeep + 5) / 2, 0, kDeep}},
  };
  for (const auto& c : cases) {
    const TestFrame target = Make(AudioProps(2, 32), Ints(4, kDeep));
    // Each sample leaves the mix rounded from exactly what it had and what it got.
    ASSERT_OK(Gain(target, c.source, c.db, c.db, c.symmetric));
    EXPECT_EQ(AudioOf<Ints>(target), c.expected) << c.name;
  }
}

TEST_F(AudioMix, ANarrowerTargetGetsEachSumRoundedOnce) {
  constexpr int kSamples = 4096;
  std::vector<int32_t> deep(kSamples);
  Floats floats(kSamples);
  std::vector<int32_t> target(kSamples);
  Shorts shorts(kSamples);
  uint32_t seed = 1;
  // The unsigned multiplication wraps by definition, so the sequence is the same on each run.
  const auto next = [&] { return static_cast<int32_t>(seed = seed * 1664525 + 1013904223); };
  for (int i = 0; i < kSamples; ++i) {
    // The divisors keep the inputs small enough that no sum clips: at most half of full scale
    // here, plus a quarter from the 24-bit target. Clipping would hide rounding errors.
    deep[i] = next() / 2;
    floats[i] = static_cast<float>(next() / 2 * 0x1p-31);
    target[i] = next() / 1024;
    shorts[i] = static_cast<int16_t>(next() / 262144);
  }
  const auto exact = [](const auto& samples, int i) -> long double {
    if constexpr (std::is_same_v<decltype(samples), const Floats&>) return samples[i];
    return samples[i] * 0x1p-31L;
  };
  const auto round_24 = [](long double x) {
    return static_cast<int32_t>(std::clamp(std::nearbyint(x * 0x1p23L), -0x1p23L, 0x1p23L - 1));
  };

  const struct {
    double db_start, db_end;
    bool symmetric;
  } gains[] = {{0, 0, false}, {-3, -9, true}};
  for (const auto& gain : gains) {
    // Decibels become amplitudes first, and the slope is then linear between them: -3 to -9 dB
    // runs from about 0.708 to 0.355.
    const long double start = std::pow(10.0L, gain.db_start / 20);
    const long double slope = (std::pow(10.0L, gain.db_end / 20) - start) / kSamples;
    const auto expect = [&](const auto& source) {
      std::vector<int32_t> sums;
      for (int i = 0; i < kSamples; ++i) {
        const long double source_gain = start + i * slope;
        const long double target_gain = gain.symmetric ? 1 - source_gain : 1;
        // The exact sum is rounded a single time. Rounding the source to 24 bits beforehand could
        // move the result by one step.
        sums.push_back(
            round_24(target[i] * 0x1p-23L * target_gain + exact(source, i) * source_gain));
      }
      return Packed24(sums);
    };
    const TestFrame from_deep = Make(AudioProps(1, 24), Packed24(target));
    ASSERT_OK(
        Gain(from_deep, Make(AudioProps(1, 32), deep), gain.db_start, gain.db_end, gain.symmetric));
    // The vectors are compared inside EXPECT_TRUE so that a failure does not print 12288 bytes.
    EXPECT_TRUE(AudioOf<Bytes>(from_deep) == expect(deep)) << gain.db_end;
    const TestFrame from_float = Make(AudioProps(1, 24), Packed24(target));
    ASSERT_OK(Gain(from_float, Make(AudioProps(1, kFloatBits), floats), gain.db_start, gain.db_end,
                   gain.symmetric));
    EXPECT_TRUE(AudioOf<Bytes>(from_float) == expect(floats)) << gain.db_end;
  }

  // 32 bits go to 16 straight, and then add.
  const TestFrame sixteen = Make(AudioProps(1), shorts);
  ASSERT_OK(Gain(sixteen, Make(AudioProps(1, 32), deep)));
  Shorts sums;
  for (int i = 0; i < kSamples; ++i) {
    // Here the source is rounded to 16 bits before the addition, unlike the 24-bit targets above.
    const long double sum = shorts[i] + std::nearbyint(deep[i] * 0x1p-16L);
    sums.push_back(static_cast<int16_t>(std::clamp(sum, -32768.0L, 32767.0L)));
  }
  EXPECT_TRUE(AudioOf(sixteen) == sums);
}

TEST_F(AudioMix, PositionsWalkThroughBothFrames) {
  const TestFrame source = Make(AudioProps(1), {1, 2, 3, 4, 5});
  const TestFrame target = Make(AudioProps(1), Shorts(4, 10));
  int32_t to = 1;
  int32_t from = 0;
  ASSERT_OK(MixAt(target, &to, source, &from, 1));
  EXPECT_EQ(std::pair(to, from), std::pair(2, 1));
  // Two target samples remain against four in the source, so two are mixed. The target has reached
  // its end and its position turns to -1, while the source stops at 3.
  ASSERT_OK(MixAt(target, &to, source, &from));
  EXPECT_EQ(std::pair(to, from), std::pair(-1, 3));
  EXPECT_EQ(AudioOf(target), (Shorts{10, 11, 12, 13}));
  // The -1 that marks the end is itself refused as a start, so a loop has to check for it before
  // the next call.
  EXPECT_RESULT(MixAt(target, &to, source, &from), E_INVALIDARG);

  const TestFrame empty = MakeEmptyFrame(*factory_);
  to = INT32_MAX;
  EXPECT_RESULT(MixAt(target, &to, source, &from), S_FALSE);
  EXPECT_RESULT(MixAt(empty, &to, source, &from), E_INVALIDARG);
  to = 2;
  // An empty target takes its format from the source and gets silence up to the start position.
  // From source position 3, the samples 4 and 5 grow tenfold at 20 dB, and both frames end
  // together.
  ASSERT_OK(MixAt(empty, &to, source, &from, -1, 20));
  EXPECT_EQ(std::pair(to, from), std::pair(-1, -1));
  EXPECT_EQ(AudioOf(empty), (Shorts{0, 0, 40, 50}));
}

TEST_F(AudioMix, SaysWhyNothingWasMixed) {
  const TestFrame target = Make(AudioProps(1), {7});
  int32_t negative = -1;
  EXPECT_RESULT(MixAt(target, nullptr, {}, nullptr), E_INVALIDARG);
  EXPECT_RESULT(MixAt(target, nullptr, target, &negative), E_INVALIDARG);
  EXPECT_RESULT(MixAt(target, nullptr, target, nullptr, -1, NAN), E_INVALIDARG);
  EXPECT_RESULT(MixAt(target, nullptr, target, nullptr, 0), S_FALSE);
  EXPECT_RESULT(MixAt(target, nullptr, MakeEmptyFrame(*factory_), nullptr), S_FALSE);
  EXPECT_RESULT(Gain(target, Make(AudioProps(1, 16, 44100), {1})), kInvalidMedia);
  EXPECT_RESULT(Gain(target, {}), E_POINTER);
  // None of the refusals or S_FALSE results above may have touched the target.
  EXPECT_EQ(AudioOf(target), Shorts{7});
}

TEST_F(AudioMix, ASideWithoutAudioLeavesOnlyTheGainOfTheOther) {
  const TestFrame target = MakeEmptyFrame(*factory_);
  const TestFrame silent = MakeEmptyFrame(*factory_);
  ASSERT_OK(Gain(target, Make(AudioProps(2), {800, -800}), kHalfDb, kHalfDb));
  EXPECT_EQ(AudioOf(target), (Shorts{400, -400}));
  EXPECT_RESULT(Gain(target, silent, 2 * kHalfDb, 2 * kHalfDb, false), S_FALSE);
  // S_FALSE does not mean that the target is unchanged. With symmetric set and a source gain of a
  // quarter, the target still drops to three quarters, from 400 to 300.
  EXPECT_RESULT(Gain(target, silent, 2 * kHalfDb, 2 * kHalfDb, true), S_FALSE);
  EXPECT_EQ(AudioOf(target), (Shorts{300, -300}));
  // 6 dB is a factor of almost 2, so one minus it is negative. The target's gain stops at 0
  // instead of inverting the samples.
  EXPECT_RESULT(Gain(target, silent, 6, 6, true), S_FALSE);
  EXPECT_EQ(AudioOf(target), (Shorts{0, 0}));
}

TEST_F(AudioMix, AFrameMixesIntoItself) {
  const TestFrame frame = Make(AudioProps(1), {1, 20, 300});
  int32_t to = 1;
  // The ranges overlap by one sample. The last sum takes the original 20, giving 320; reading the
  // 21 just written would give 321.
  ASSERT_OK(MixAt(frame, &to, frame, nullptr));
  EXPECT_EQ(AudioOf(frame), (Shorts{1, 21, 320}));
}

TEST_F(AudioMix, TwoFramesMixAndCopyIntoEachOtherAtOnce) {
  const TestFrame first = Make(AudioProps(2), Shorts(960, 1000));
  const TestFrame second = Make(AudioProps(2), Shorts(960, 1000));
  const auto work = [](const TestFrame& from, const TestFrame& to) {
    for (int i = 0; i < 300; ++i) {
      // Half of 1000 plus half of 1000 is 1000 again, so the order in which the threads' calls
      // interleave cannot change the outcome.
      ASSERT_OK(Gain(to, from, kHalfDb, kHalfDb, true));
      ASSERT_OK(from.qv->QVAudioCopyTo(Bstr(i % 2 ? u"1,0" : u""), to.qv.Get()));
    }
  };
  // The two threads use the same frames in opposite roles. If each call held one frame while
  // waiting for the other, this test would hang.
  std::thread other(work, first, second);
  work(second, first);
  other.join();
  EXPECT_EQ(AudioOf(first), Shorts(960, 1000));
  EXPECT_EQ(AudioOf(second), Shorts(960, 1000));
}

}  // namespace
}  // namespace verdiq
