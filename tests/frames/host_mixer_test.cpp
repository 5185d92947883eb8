/*
 * Puts a recorder in the place of the host's audio mixer and checks which queue calls one
 * QVAudioGain makes, in which order and with which values. The factory is created with
 * RecordingMixer::Aggregate, through which it obtains the recorder; each call becomes a line of
 * text in a shared static list. The recorder mixes nothing, so the tests compare that list with
 * the expected one. The list outlives a test and must be cleared before each.
 */
#include <sstream>

#include "audio_frames.h"
#include "platform/unicode.h"
#include "verdiq/host_platform.h"

namespace verdiq {
namespace {

using Calls = std::vector<std::string>;

// Writes down each call under its slot number. Every queue holds three samples.
class RecordingMixer final : public ComObject<IQHostAudioMixer> {
 public:
  // Static because the factory creates the recorder and the tests never hold it.
  static inline Calls calls;

  // Offers the recorder for one class and an empty pointer for any other.
  static ComPtr<IUnknown> Aggregate(REFCLSID clsid, IUnknown* outer) {
    ComPtr<IUnknown> inner;
    if (clsid == MakeGuid("0792B96A-E4CB-4140-B848-EE96C6660837")) {
      Require(CreateInstance<RecordingMixer>(outer, IID_IUnknown, inner.PutVoid()));
    }
    return inner;
  }

  HRESULT QueueFormatSet(BSTR key, const Q_AUD_PROPS* props, BOOL starts_run) override {
    return Record(4, Text(key), props->nChannels, starts_run ? "new" : "on");
  }
  HRESULT QueueSamplesGet(BSTR key, void*, int32_t* samples) override {
    *samples = 3;
    return Record(5, Text(key));
  }
  HRESULT QueueAppend(BSTR key, IQVFrame* frame, void*) override {
    return Record(7, Text(key), Channels(*frame));
  }
  HRESULT QueueCopyTo(BSTR key, IQVFrame* frame, int32_t position, void*) override {
    // Writing into the frame would hang if it still held its lock.
    Require(frame->QVAudioLevels(nullptr, 0, 0));
    return Record(8, Text(key), Channels(*frame), position);
  }
  HRESULT QueueMix(BSTR source, BSTR target, int32_t* position, double source_start,
                   double source_end, double target_start, double target_end, void*,
                   void*) override {
    // Notes the position that came in and hands out 77, a number easy to recognise when later
    // calls pass it on.
    return Record(11, Text(source), Text(target), std::exchange(*position, 77), Level(source_start),
                  Level(source_end), Level(target_start), Level(target_end));
  }
  HRESULT QueueDiscard(BSTR key, int32_t* position) override {
    // Sets the caller's position to 0. As the second discard is still expected with 77, the change
    // to the first must not carry over.
    return Record(13, Text(key), std::exchange(*position, 0));
  }
  // The remaining slots are noted too, so an unexpected call makes the comparison fail.
  HRESULT Slot3() override { return Record(3); }
  HRESULT Slot6() override { return Record(6); }
  HRESULT Slot9() override { return Record(9); }
  HRESULT Slot10() override { return Record(10); }
  HRESULT Slot12() override { return Record(12); }

 private:
  void* FindInterface(REFIID iid) noexcept override { return Match<IQHostAudioMixer>(iid); }

  static std::string Text(BSTR key) { return Utf16ToUtf8(TextOf(key)); }
  // Rounds to whole decibels, so the expected text doesn't depend on fractions.
  static std::string Level(double db) {
    return db == kSilenceDb ? "off" : std::to_string(std::lround(db));
  }
  static int32_t Channels(IQVFrame& frame) {
    Q_AV_PROPS props{};
    Require(frame.QVAVPropsGet(&props, nullptr));
    return props.audProps.nChannels;
  }

  // Puts a space before each argument, so Record(5, "logo.t") gives "5: logo.t".
  template <typename... Arguments>
  static HRESULT Record(int slot, const Arguments&... arguments) {
    std::ostringstream call;
    call << slot << ':';
    ((call << ' ' << arguments), ...);
    calls.push_back(call.str());
    return S_OK;
  }
};

class HostMixer : public AudioFrames {
 protected:
  HostMixer() {
    ComPtr<CCoQVFactory_I> factory;
    Require(CreateObject(&factory, RecordingMixer::Aggregate));
    // Must come before the frames are made, so that they belong to the factory with the recorder.
    factory_ = factory;
    target_ = Make(AudioProps(2), Shorts(6, 1));
    source_ = Make(AudioProps(1, 16, 44100), Shorts(2, 1));
    RecordingMixer::calls.clear();
  }

  // Starts from a zeroed time, so any earlier times of the frame are reset as well.
  static void SetFlags(const TestFrame& frame, int32_t flags) {
    Q_TIME time{};
    time.eFFlags = static_cast<eQFrameFlags>(flags);
    Require(frame.qv->QVTimeSet(&time));
  }

  TestFrame target_;
  TestFrame source_;
};

TEST_F(HostMixer, TakesOverTheMix) {
  // The target's levels make up for the source's: -12 dB is about a quarter, which leaves three
  // quarters or -2.5 dB, noted as -2. A source at 3 dB leaves nothing, hence "off".
  ASSERT_OK(target_.qv->QVAudioGain(source_.qv.Get(), 2 * kHalfDb, 3, true, Bstr(u"logo")));
  EXPECT_EQ(RecordingMixer::calls,
            (Calls{"5: logo.t", "5: logo.f", "4: logo.t 2 on", "4: logo.f 2 new", "7: logo.f 1",
                   "7: logo.t 2", "11: logo.f logo.t -1 -12 3 -2 off", "8: logo.t 2 77",
                   "13: logo.f 77", "13: logo.t 77"}));
  // The recorder wrote no samples, so unchanged audio shows that the frame did no mixing of its
  // own.
  EXPECT_EQ(AudioOf(target_), Shorts(6, 1));
}

TEST_F(HostMixer, APlainBreakStartsARunWithoutAsking) {
  SetFlags(target_, 0x101);
  SetFlags(source_, 0x11);
  // The target's queue is not asked for its samples here, as there is no "5: .t", and both queues
  // start a new run. Without a name the keys are just the suffixes, and without the make-up
  // argument the target stays at 0 dB.
  ASSERT_OK(target_.qv->QVAudioGain(source_.qv.Get(), -6, -6, false, nullptr));
  EXPECT_EQ(RecordingMixer::calls,
            (Calls{"5: .f", "4: .t 2 new", "4: .f 2 new", "7: .f 1", "7: .t 2",
                   "11: .f .t -1 -6 -6 0 0", "8: .t 2 77", "13: .f 77", "13: .t 77"}));
}

}  // namespace
}  // namespace verdiq
