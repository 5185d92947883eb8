/*
 * Checks how a frame's audio is edited by channel, copied by channel list and converted to other
 * channel counts and sample widths. Channel hands out one channel's samples for editing, and the
 * frame's audio changes only with QVAudioChannelsCommit; Adapt sets new audio props, which
 * converts the samples in place. FrameAVPropsSet, in contrast, only relabels the audio, and some
 * tests use it to make props and samples disagree. Expected samples are worked out by hand or with
 * integer arithmetic, so that nearly all comparisons are exact.
 */
#include <numeric>

#include "audio_frames.h"
#include "frames/caller_bytes.h"
#include "support/system.h"

namespace verdiq {
namespace {

class AudioChannels : public AudioFrames {
 protected:
  // The size comes back in bytes, so Sample has to be the type the frame edits in: int16_t for
  // 16-bit audio, float for 24 and 32 bits. A wrong type would give a span of the wrong length.
  template <typename Sample>
  static std::span<Sample> Channel(const TestFrame& frame, int32_t index, bool grow = false) {
    int32_t size = 0;
    int64_t data = 0;
    Require(frame.qv->QVAudioChannelsGet(index, grow, &size, &data));
    return {FromAddress<Sample>(data), size / sizeof(Sample)};
  }

  // All props but the audio ones stay zero. An audio field left at zero keeps what the frame has,
  // so Adapt(frame, {}, list) only rearranges channels.
  static HRESULT Adapt(const TestFrame& frame, const Q_AUD_PROPS& audio,
                       std::u16string_view list = {}) {
    Q_AV_PROPS props{};
    props.audProps = audio;
    return frame.qv->QVAVPropsSet(&props, Bstr(list));
  }
};

TEST_F(AudioChannels, EditsReachTheAudioWithTheCommit) {
  const TestFrame frame = Make(AudioProps(2), {1, 2, 3, 4});
  // Nothing has been fetched yet, so there is nothing to commit, which is a success but not S_OK.
  EXPECT_RESULT(frame.qv->QVAudioChannelsCommit(), S_FALSE);
  const std::span<int16_t> right = Channel<int16_t>(frame, 1);
  // Channel 7 does not exist and grow is off, so the 99 is dropped at the commit. It must not show
  // up in the silence handed out for channel -1 either.
  Channel<int16_t>(frame, 7)[0] = 99;
  EXPECT_EQ(Channel<int16_t>(frame, -1)[0], 0);
  // Growing to channel 3 makes the audio four channels wide and leaves channel 2 silent. The span
  // in right was fetched earlier and must still be the one that the commit reads.
  Channel<int16_t>(frame, 3, /*grow=*/true)[1] = 8;
  right[0] = 20;
  EXPECT_EQ(AudioOf(frame), (Shorts{1, 2, 3, 4}));

  ASSERT_OK(frame.qv->QVAudioChannelsCommit());
  EXPECT_EQ(AudioOf(frame), (Shorts{1, 20, 0, 0, 3, 4, 0, 8}));
  EXPECT_EQ(PropsOf(frame).nChannels, 4);
  EXPECT_EQ(LevelsOf(frame).audOriginal.nValidChannels, 4);
}

TEST_F(AudioChannels, WideAudioIsEditedAsFloat) {
  // The left sample is 0x7FFFFF, lowest byte first, and 8388607 / 2^23 is 1 - 2^-23. Writing -1.0
  // gives 0x800000, stored as 0, 0, 0x80, while the right channel was never fetched and keeps its
  // bytes.
  const TestFrame frame = Make(AudioProps(2, 24), Bytes{0xFF, 0xFF, 0x7F, 0x56, 0x34, 0x12});
  const std::span<float> left = Channel<float>(frame, 0);
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0], 1 - 0x1p-23f);
  left[0] = -1.0f;
  ASSERT_OK(frame.qv->QVAudioChannelsCommit());
  EXPECT_EQ(AudioOf<Bytes>(frame), (Bytes{0, 0, 0x80, 0x56, 0x34, 0x12}));
}

TEST_F(AudioChannels, FollowEveryChangeOfTheAudio) {
  const TestFrame frame = Make(AudioProps(1), {100});
  EXPECT_EQ(Channel<int16_t>(frame, 0)[0], 100);
  // Each step changes the audio after its channel was fetched, so a stale channel would show at
  // once: 100 is halved to 50, the mix adds 5, and setting two bytes from a null address leaves
  // silence.
  ASSERT_OK(frame.qv->QVAudioLevels(nullptr, kHalfDb, kHalfDb));
  EXPECT_EQ(Channel<int16_t>(frame, 0)[0], 50);
  ASSERT_OK(frame.qv->QVAudioGain(Make(AudioProps(1), {5}).qv.Get(), 0, 0, false, nullptr));
  EXPECT_EQ(Channel<int16_t>(frame, 0)[0], 55);
  ASSERT_OK(frame->FrameAudioSetBytes(2, 0));
  EXPECT_EQ(Channel<int16_t>(frame, 0)[0], 0);
}

TEST_F(AudioChannels, RefuseWhatTheFrameDoesNotHold) {
  const TestFrame empty = MakeEmptyFrame(*factory_);
  EXPECT_RESULT(empty.qv->QVAudioChannelsGet(0, false, nullptr, nullptr), kEmpty);
  EXPECT_RESULT(empty.qv->QVAudioChannelsCommit(), kInvalidMedia);

  const TestFrame frame = Make(AudioProps(2), {1, 2, 3, 4});
  // A frame takes at most 128 channels, so 127 is the last index that can be grown to. This call
  // also leaves fetched channels behind for the commits below.
  EXPECT_OK(frame.qv->QVAudioChannelsGet(127, true, nullptr, nullptr));
  EXPECT_RESULT(frame.qv->QVAudioChannelsGet(128, true, nullptr, nullptr), E_INVALIDARG);
  // The channels were fetched as two 16-bit samples, 4 bytes each. The same 8 bytes relabelled as
  // mono hold four samples, and relabelled as 32-bit mono they hold two samples of 4 bytes;
  // neither fits, so the commit is refused.
  for (const Q_AUD_PROPS& relabelled : {AudioProps(1), AudioProps(1, 32)}) {
    Q_AV_PROPS props{};
    props.audProps = relabelled;
    ASSERT_OK(frame->FrameAVPropsSet(&props));
    EXPECT_RESULT(frame.qv->QVAudioChannelsCommit(), kChannelSizeMismatch);
  }
}

TEST_F(AudioChannels, ARefusedSetKeepsWhatTheFrameHeld) {
  const TestFrame frame = Make(AudioProps(2), {1, 2});
  const FencedMemory memory(4);
  const Q_AUD_PROPS mono = AudioProps(1);
  const Q_AUD_PROPS too_many = AudioProps(129);
  // Asks for 8 bytes where only 4 can be read, so the copy fails after the arguments have passed.
  // The old samples, props and levels must not have been given up by then.
  EXPECT_RESULT(frame.qv->QVAudioSet(&mono, 8, ToAddress(memory.Data())), kAccessDenied);
  EXPECT_RESULT(frame->FrameAudioSetBytes(8, ToAddress(memory.Data())), kAccessDenied);
  EXPECT_RESULT(frame.qv->QVAudioSet(&mono, -1, 0), E_INVALIDARG);
  EXPECT_RESULT(frame.qv->QVAudioAlloc(&too_many, 1), E_INVALIDARG);
  // INT32_MAX mono samples of 2 bytes each come to more bytes than an int32_t size can express.
  EXPECT_RESULT(frame.qv->QVAudioAlloc(&mono, INT32_MAX), E_INVALIDARG);
  EXPECT_EQ(AudioOf(frame), (Shorts{1, 2}));
  EXPECT_EQ(PropsOf(frame).nChannels, 2);
  EXPECT_EQ(LevelsOf(frame).audOutput.nValidChannels, 2);
}

// The source holds two samples for each of two channels, so the channel count expected is half the
// number of values. An index without a channel, such as 5 or -1, yields silence instead of an
// error, and a channel may be picked more than once.
TEST_F(AudioChannels, CopyPicksChannelsByList) {
  const struct {
    const char16_t* list;
    Shorts expected;
  } cases[] = {{u"", {1, 2, 3, 4}},
               {u"1,0", {2, 1, 4, 3}},
               {u"0.0 0x0", {1, 1, 1, 3, 3, 3}},
               {u"5", {0, 0}},
               {u"-1;1", {0, 2, 0, 4}}};
  for (const auto& c : cases) {
    const TestFrame source = Make(AudioProps(2), {1, 2, 3, 4});
    // The second target is the source itself, where picked samples must not be overwritten before
    // they are read. It has to come last, since that copy changes the source.
    for (const TestFrame& target : {MakeEmptyFrame(*factory_), source}) {
      ASSERT_OK(source.qv->QVAudioCopyTo(Bstr(c.list), target.qv.Get()));
      EXPECT_EQ(AudioOf(target), c.expected);
      EXPECT_EQ(PropsOf(target).nChannels, c.expected.size() / 2);
      EXPECT_EQ(LevelsOf(target).audOutput.nValidChannels, c.expected.size() / 2);
    }
  }
}

TEST_F(AudioChannels, CopyReportsWhatWentWrong) {
  const TestFrame source = Make(AudioProps(2), {1, 2});
  const TestFrame target = MakeEmptyFrame(*factory_);
  EXPECT_RESULT(source.qv->QVAudioCopyTo(nullptr, nullptr), E_POINTER);
  EXPECT_RESULT(target.qv->QVAudioCopyTo(nullptr, source.qv.Get()), kInvalidMedia);
  std::u16string too_long;
  for (int i = 0; i < 129; ++i) too_long += u"0,";
  // One entry too many, an index past the last possible channel, and a word that is no number.
  for (const std::u16string& list : {too_long, std::u16string(u"128"), std::u16string(u"left")}) {
    EXPECT_RESULT(source.qv->QVAudioCopyTo(Bstr(list), target.qv.Get()), E_INVALIDARG);
  }
  // This one is refused by the target.
  Q_AV_PROPS props{};
  props.audProps = AudioProps(129);
  ASSERT_OK(source->FrameAVPropsSet(&props));
  EXPECT_RESULT(source.qv->QVAudioCopyTo(nullptr, target.qv.Get()), E_INVALIDARG);
}

TEST_F(AudioChannels, NewPropsConvertTheSamplesButOnlyRelabelTheRate) {
  // Each channel holds a different power of two, so a sum tells which channels went into it: 29 is
  // 1 + 4 + 8 + 16, and 46 is 2 + 4 + 8 + 32. One sample per channel remains although the rate
  // changes, so nothing is resampled.
  const TestFrame frame = Make(AudioProps(6), {1, 2, 4, 8, 16, 32});
  ASSERT_OK(Adapt(frame, AudioProps(2, 16, 44100)));
  EXPECT_EQ(AudioOf(frame), (Shorts{1 + 4 + 8 + 16, 2 + 4 + 8 + 32}));
  EXPECT_EQ(PropsOf(frame).nSamplesPerSec, 44100);
  EXPECT_EQ(LevelsOf(frame).audOriginal.nValidChannels, 2);

  ASSERT_OK(Adapt(frame, {}, u"1,1,0"));
  EXPECT_EQ(AudioOf(frame), (Shorts{46, 46, 29}));
  // Without a list or a new channel count, kFloatBits does not ask for a conversion: the width
  // stays at 16 and only the rate is taken over.
  ASSERT_OK(Adapt(frame, AudioProps(3, kFloatBits, 32000)));
  EXPECT_EQ(PropsOf(frame).nBitsPerSample, 16);
  EXPECT_EQ(PropsOf(frame).nSamplesPerSec, 32000);

  // With a list the same width does convert. Channel 2 holds 29, which becomes 29 / 32768, and the
  // second channel asked for has no entry in the list and is silent.
  ASSERT_OK(Adapt(frame, AudioProps(2, kFloatBits), u"2"));
  EXPECT_EQ(AudioOf<Floats>(frame), (Floats{29 * 0x1p-15f, 0}));
  ASSERT_OK(Adapt(frame, AudioProps(2)));
  EXPECT_EQ(AudioOf(frame), (Shorts{29, 0}));

  // A negative channel count drops the samples but leaves the props, and new props can then be set
  // on the frame without any samples to convert.
  ASSERT_OK(Adapt(frame, AudioProps(-1)));
  EXPECT_EQ(AudioOf(frame), Shorts{});
  EXPECT_EQ(PropsOf(frame).nChannels, 2);
  ASSERT_OK(Adapt(frame, AudioProps(8, 24)));
  EXPECT_EQ(PropsOf(frame).nChannels, 8);
  EXPECT_RESULT(Adapt(frame, AudioProps(129)), E_INVALIDARG);
}

// Every 16-bit sample, in order.
Shorts AllShorts() {
  Shorts all(65536);
  std::iota(all.begin(), all.end(), INT16_MIN);
  return all;
}

TEST_F(AudioChannels, EveryWidthSharesOneScaleSoThatTripsComeBackExact) {
  // Float is asked for with a list: bits below 1 alone keep the samples as they are.
  const auto to_float = [&](const TestFrame& frame) {
    return Adapt(frame, AudioProps(1, kFloatBits), u"0");
  };
  const Shorts all = AllShorts();
  Floats scaled;
  // Full scale is 32768, so -32768 becomes -1 and 32767 stays just below 1. Dividing by a power of
  // two loses nothing in a float.
  for (const int16_t x : all) scaled.push_back(x * 0x1p-15f);

  const TestFrame through_float = Make(AudioProps(1), all);
  ASSERT_OK(to_float(through_float));
  EXPECT_TRUE(AudioOf<Floats>(through_float) == scaled);
  ASSERT_OK(Adapt(through_float, AudioProps(1)));
  EXPECT_TRUE(AudioOf(through_float) == all);

  for (const int32_t bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const TestFrame wide = Make(AudioProps(1), all);
    ASSERT_OK(Adapt(wide, AudioProps(1, bits)));
    ASSERT_OK(Adapt(wide, AudioProps(1)));
    EXPECT_TRUE(AudioOf(wide) == all);
  }

  // Other programs' float files hold k / 32768, and so does a mix of 16 bits into float.
  const TestFrame from_float = Make(AudioProps(1, kFloatBits), scaled);
  ASSERT_OK(Adapt(from_float, AudioProps(1)));
  EXPECT_TRUE(AudioOf(from_float) == all);

  // Mixes at 0 dB into silence, 16 bits into float and float into 16 bits.
  const TestFrame into_float = Make(AudioProps(1, kFloatBits), Floats(all.size()));
  ASSERT_OK(into_float.qv->QVAudioGain(Make(AudioProps(1), all).qv.Get(), 0, 0, false, nullptr));
  EXPECT_TRUE(AudioOf<Floats>(into_float) == scaled);
  const TestFrame into_shorts = Make(AudioProps(1), Shorts(all.size()));
  const TestFrame source = Make(AudioProps(1), all);
  ASSERT_OK(to_float(source));
  ASSERT_OK(into_shorts.qv->QVAudioGain(source.qv.Get(), 0, 0, false, nullptr));
  EXPECT_TRUE(AudioOf(into_shorts) == all);
}

TEST_F(AudioChannels, TwentyFourBitSamplesComeBackFromFloatExact) {
  // Both ends, every 16-bit step with odd low bits, and 24-bit steps near 0.
  std::vector<int32_t> values = {-8388608, -8388607, 8388606, 8388607};
  // The low byte is the sample's own: 1 gives 257, and 32767 gives 8388607, still within 24 bits.
  for (const int16_t x : AllShorts()) values.push_back(x * 256 + (x & 0xFF));
  for (int32_t x = -4096; x < 4096; ++x) values.push_back(x);
  Floats scaled;
  // A float has 24 significant bits, enough for every 24-bit sample, so the cast does not round.
  for (const int32_t x : values) scaled.push_back(static_cast<float>(x * 0x1p-23));

  const TestFrame wide = Make(AudioProps(1, 24), Packed24(values));
  ASSERT_OK(Adapt(wide, AudioProps(1, kFloatBits), u"0"));
  EXPECT_TRUE(AudioOf<Floats>(wide) == scaled);
  ASSERT_OK(Adapt(wide, AudioProps(1, 24)));
  EXPECT_TRUE(AudioOf<Bytes>(wide) == Packed24(values));

  // Another program's float file on the 24-bit scale.
  const TestFrame from_float = Make(AudioProps(1, kFloatBits), scaled);
  ASSERT_OK(Adapt(from_float, AudioProps(1, 24)));
  EXPECT_TRUE(AudioOf<Bytes>(from_float) == Packed24(values));

  // Swapped channels go the same way.
  const TestFrame stereo = Make(AudioProps(2, 24), Packed24({8388607, -1, 0, 1}));
  // The list swaps the channels on the way to float and again on the way back, so the original
  // order returns.
  ASSERT_OK(Adapt(stereo, AudioProps(2, kFloatBits), u"1,0"));
  ASSERT_OK(Adapt(stereo, AudioProps(2, 24), u"1,0"));
  EXPECT_EQ(AudioOf<Bytes>(stereo), Packed24({8388607, -1, 0, 1}));
}

TEST_F(AudioChannels, ThirtyTwoBitSamplesGoTo24BitsRoundedOnce) {
  // Just off the halfway points between 24-bit steps, with more bits than a float holds, where a
  // float on the way would round to the halfway point first; and both ends, which saturate.
  std::vector<int32_t> values = {INT32_MIN, INT32_MAX, INT32_MIN + 129, INT32_MAX - 129};
  // Samples of this size are 64 apart as floats, so step * 256 + 127 would first become step * 256
  // + 128 and then round up. Rounded once it must give step, and with 129 it must give step + 1.
  for (int32_t step = 0x3F0000; step < 0x3F0800; ++step) {
    for (const int32_t off : {127, 129}) {
      values.push_back(step * 256 + off);
      values.push_back(-step * 256 - off);
    }
  }
  std::vector<int32_t> nearest;
  for (const int32_t x : values) {
    // Adding half a step and shifting rounds to the nearest. The sum needs 64 bits, because
    // INT32_MAX + 128 overflows 32; it shifts to 8388608, one more than 24 bits hold, hence the
    // limit.
    nearest.push_back(std::min<int32_t>((int64_t{x} + 128) >> 8, 8388607));
  }

  const TestFrame mono = Make(AudioProps(1, 32), values);
  ASSERT_OK(Adapt(mono, AudioProps(1, 24)));
  EXPECT_TRUE(AudioOf<Bytes>(mono) == Packed24(nearest));

  // Picked and swapped channels go the same way.
  const TestFrame stereo = Make(AudioProps(2, 32), values);
  ASSERT_OK(Adapt(stereo, AudioProps(2, 24), u"1,0"));
  std::vector<int32_t> swapped = nearest;
  for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  EXPECT_TRUE(AudioOf<Bytes>(stereo) == Packed24(swapped));
}

TEST_F(AudioChannels, SilenceStaysSilentInEveryWidth) {
  for (const int32_t bits : {24, 32, kFloatBits}) {
    SCOPED_TRACE(bits);
    const TestFrame frame = Make(AudioProps(2), Shorts(96));
    // The list is there for the float case, which would otherwise keep the 16-bit samples.
    ASSERT_OK(Adapt(frame, AudioProps(2, bits), u"0,1"));
    EXPECT_EQ(AudioOf<Bytes>(frame), Bytes(96 * (bits == 24 ? 3 : 4)));
    const Q_AUDIO_LOUDNESS levels = LevelsOf(frame).audOutput;
    for (int channel = 0; channel < 2; ++channel) {
      // The level of silence is minus infinity, not a NaN or some lowest finite number.
      EXPECT_EQ(
          (Floats{levels.arrRMS[channel], levels.arrVUMeter[channel], levels.arrVUPeaks[channel]}),
          Floats(3, -HUGE_VALF));
    }
  }
}

TEST_F(AudioChannels, DeepSamplesThatAreOnlyMovedKeepEveryBit) {
  using Ints = std::vector<int32_t>;
  constexpr int32_t kDeep = 0x12345679;  // More bits than a float holds.
  const Ints stereo = {kDeep, -kDeep, 7, INT32_MIN, INT32_MAX, 1};
  const Ints swapped = {-kDeep, kDeep, INT32_MIN, 7, 1, INT32_MAX};

  const TestFrame source = Make(AudioProps(2, 32), stereo);
  const TestFrame copy = MakeEmptyFrame(*factory_);
  ASSERT_OK(source.qv->QVAudioCopyTo(Bstr(u"1,0"), copy.qv.Get()));
  EXPECT_EQ(AudioOf<Ints>(copy), swapped);

  ASSERT_OK(Adapt(source, {}, u"1,0"));
  EXPECT_EQ(AudioOf<Ints>(source), swapped);

  // Channel 2 is the only one that the mix to three leaves alone.
  const TestFrame four = Make(AudioProps(4, 32), Ints{1 << 20, 2 << 20, kDeep, 3 << 20});
  ASSERT_OK(Adapt(four, AudioProps(3, 32)));
  EXPECT_EQ(AudioOf<Ints>(four), (Ints{4 << 20, 5 << 20, kDeep}));

  // Only the edited sample goes through float; channel 1 was never fetched.
  const TestFrame edited = Make(AudioProps(2, 32), stereo);
  // This is the third value of the interleaved samples, the 7, and 0.5 of full scale is 1 << 30.
  // The first sample of the same channel was fetched as float too, yet must keep its low bits, so
  // a commit may write back only what was changed.
  Channel<float>(edited, 0)[1] = 0.5f;
  ASSERT_OK(edited.qv->QVAudioChannelsCommit());
  EXPECT_EQ(AudioOf<Ints>(edited), (Ints{kDeep, -kDeep, 1 << 30, INT32_MIN, INT32_MAX, 1}));
}

TEST_F(AudioChannels, OtherWidthsAreCarriedButNeverConverted) {
  const Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  // Widths that have no conversion are refused as source and as target alike. The refused calls
  // must change nothing: the usual frame keeps its rate of 48000 although 8000 was asked for, and
  // the empty copy stays empty.
  for (const int32_t bits : {8, -16}) {
    const TestFrame frame = Make(AudioProps(2, bits), bytes);
    const TestFrame usual = Make(AudioProps(2), {1, 2});
    const TestFrame copy = MakeEmptyFrame(*factory_);
    EXPECT_RESULT(frame.qv->QVAudioChannelsGet(0, false, nullptr, nullptr), kInvalidMedia);
    EXPECT_RESULT(frame.qv->QVAudioLevels(nullptr, -6, -6), kInvalidMedia);
    EXPECT_RESULT(frame.qv->QVAudioGain(usual.qv.Get(), 0, 0, false, nullptr), kInvalidMedia);
    EXPECT_RESULT(usual.qv->QVAudioGain(frame.qv.Get(), 0, 0, false, nullptr), kInvalidMedia);
    EXPECT_RESULT(copy.qv->QVAudioGain(frame.qv.Get(), -6, -6, false, nullptr), kInvalidMedia);
    EXPECT_RESULT(Adapt(frame, AudioProps(2)), kInvalidMedia);
    EXPECT_RESULT(Adapt(usual, AudioProps(1, bits, 8000)), kInvalidMedia);
    EXPECT_EQ(AudioOf(usual), (Shorts{1, 2}));
    EXPECT_EQ(PropsOf(usual).nSamplesPerSec, 48000);
    EXPECT_EQ(AudioOf(copy), Shorts{});

    // A plain copy needs no understanding of the samples, so the bytes pass through. They cannot
    // be measured, though, and the levels list no valid channel.
    ASSERT_OK(frame.qv->QVAudioCopyTo(nullptr, copy.qv.Get()));
    EXPECT_EQ(AudioOf<Bytes>(copy), bytes);
    EXPECT_EQ(LevelsOf(copy).audOutput.nValidChannels, 0);
  }
}

}  // namespace
}  // namespace verdiq
