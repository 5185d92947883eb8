// The calls to the host platform's converter and transition.
#include <future>

#include "overlay_frames.h"
#include "platform/event.h"
#include "platform/unicode.h"
#include "verdiq/host_platform.h"

namespace verdiq {
namespace {

constexpr HRESULT kAnswer = kNotFound;  // What the stand-in answers, so that it is recognised.

// The pointers serve to compare identities and hold no references. A number of -1 means that the
// call passed none.
struct Call {
  std::string texts;  // The method and its text arguments.
  IQVFrame* first = nullptr;
  IQVFrame* second = nullptr;
  IQVFrame* result = nullptr;
  // A copy, because the caller's structure need not outlive the call.
  std::optional<Q_VID_PROPS> target = {};
  double number = -1;  // The value or the position.
  eQFrameFlags flags = eQFF_None;
};

struct Recording {
  std::vector<Call> calls;
  // Starts out set, so calls in the foreground run through; a manual reset keeps it open for every
  // waiter until a test closes it.
  Event may_finish{Event::Kind::kManualReset, true};
};

class RecordingVideo final : public ComObject<IQHostConverter, IQHostTransition> {
 public:
  static inline Recording* recording = nullptr;

  static ComPtr<IUnknown> Aggregate(REFCLSID clsid, IUnknown* outer) {
    ComPtr<IUnknown> inner;
    if (clsid == MakeGuid("0792B97B-E4CB-4140-B848-EE96C6660837")) {
      Require(CreateInstance<RecordingVideo>(outer, IID_IUnknown, inner.PutVoid()));
    }
    return inner;
  }

  HRESULT Convert(BSTR name, IQVFrame* source, const Q_AV_PROPS* target, IQVFrame** result,
                  int32_t* value, BSTR props) override {
    recording->may_finish.Wait();
    Call call = {Texts("Convert", {name, props}), source, nullptr, *result};
    if (target) call.target = target->vidProps;
    if (value) call.number = *value;
    // Read during the call, because the frame may carry other flags only for its duration.
    call.flags = TestFrame(ComPtr<IQVFrame>(source)).Info().time.eFFlags;
    return Record(call);
  }
  HRESULT Transition(BSTR name, IQVFrame* first, IQVFrame* second, double position,
                     IQVFrame** result, BSTR transition, BSTR props) override {
    recording->may_finish.Wait();
    return Record(
        {Texts("Transition", {name, transition, props}), first, second, *result, {}, position});
  }
  HRESULT Reset(BSTR name) override { return Record({Texts("Reset", {name})}); }

 private:
  void* FindInterface(REFIID iid) noexcept override {
    return Match<IQHostConverter, IQHostTransition>(iid);
  }

  static std::string Texts(std::string method, std::initializer_list<BSTR> texts) {
    for (const BSTR text : texts) method += " " + Utf16ToUtf8(TextOf(text));
    return method;
  }
  // Leaves the caller's result untouched; the tests look at what was asked, not at a picture.
  static HRESULT Record(const Call& call) {
    recording->calls.push_back(call);
    return kAnswer;
  }
};

class HostVideo : public OverlayFrames {
 protected:
  HostVideo() {
    RecordingVideo::recording = &recording_;
    ComPtr<CCoQVFactory_I> factory;
    Require(CreateObject(&factory, RecordingVideo::Aggregate));
    factory_ = factory;
    for (TestFrame* frame : {&frame_, &other_, &given_}) *frame = Make(eQFCC_UYVY, 16, 12);
  }

  // Runs `start` while the stand-in is held up, and sees that a reader waits for the stand-in.
  template <class Start>
  void ExpectToRunInTheBackground(Start start) {
    recording_.may_finish.Reset();
    EXPECT_OK(start());
    auto reader = std::async(std::launch::async, [&] {
      Require(frame_.qv->QVVideoGetBytes(nullptr, nullptr));
      // Read after the frame has let the reader through, so the finished call must already be in
      // the list.
      return calls_.size();
    });
    // Still waiting after 20 ms shows that access to the frame is blocked by the pending work.
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    recording_.may_finish.Set();
    ASSERT_EQ(reader.get(), 1u);
  }

  // Declared before the frames and so destroyed after them.
  Recording recording_;
  const std::vector<Call>& calls_ = recording_.calls;
  TestFrame frame_, other_, given_;
};

TEST_F(HostVideo, ConvertsInOurPlaceButNotASingleField) {
  const Q_AV_PROPS target = Make(eQFCC_RGB32, 8, 6).Info().props;
  int32_t value = 7;
  ComPtr<IQVFrame> result;
  // The "reset=1" property causes a separate Reset call with the same name ahead of the
  // conversion.
  EXPECT_RESULT(frame_.qv->QVConvert(&target, result.Put(), &value, Bstr(u"reset=1"), Bstr(u"a")),
                kAnswer);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].texts, "Reset a");
  EXPECT_EQ(calls_[1].texts, "Convert a reset=1");
  EXPECT_EQ(calls_[1].first, frame_.qv.Get());
  EXPECT_EQ(calls_[1].target->nWidth, 8);
  EXPECT_EQ(calls_[1].number, 7);

  EXPECT_OK(frame_.qv->QVConvert(&target, result.Put(), nullptr, Bstr(u"field=1"), nullptr));
  EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(HostVideo, ConvertsTheGivenFrameIntoThisOneInTheBackground) {
  // A result pointer that already holds a frame turns the direction round: that frame is the
  // source, and the one called is written to.
  IQVFrame* result = given_.qv.Get();
  ExpectToRunInTheBackground([&] {
    int32_t value = 7;
    return frame_.qv->QVConvert(nullptr, &result, &value, Bstr(u"_ASYNC_call_"), Bstr(u"a"));
  });
  const Call& call = calls_.at(0);
  // The properties arrive in lower case, whatever the caller's spelling.
  EXPECT_EQ(call.texts, "Convert a _async_call_");
  EXPECT_EQ(call.first, given_.qv.Get());
  EXPECT_EQ(call.result, frame_.qv.Get());
  EXPECT_FALSE(call.target);
  EXPECT_EQ(call.number, 7);
  EXPECT_EQ(result, given_.qv.Get());
}

TEST_F(HostVideo, SeesABreakInAScaledFrameWhoseFlagsThenComeBack) {
  Q_TIME time = {};
  time.eFFlags = static_cast<eQFrameFlags>(0x132);
  Require(frame_->FrameTimeSet(&time));
  ComPtr<IQVFrame> result;
  EXPECT_RESULT(frame_.qv->QVScale(eQFCC_RGB24, 1920, 1080, 0, result.Put(),
                                   Bstr(u"scale_type=Fit_AR"), nullptr),
                kAnswer);
  const Call& call = calls_.at(0);
  EXPECT_EQ(call.flags, 0x103);
  EXPECT_EQ(frame_.Info().time.eFFlags, 0x132);
  const Q_VID_PROPS& asked = call.target.value();
  // The 16 x 12 picture is 4:3, so fitted into 1920 x 1080 it keeps the height and gets a width of
  // 1080 * 4 / 3 = 1440. The scale type is already worked into that size and is passed on as none.
  EXPECT_EQ(std::tuple(asked.fccType, asked.nWidth, asked.nHeight, asked.nAspectX, asked.nAspectY,
                       asked.eScaleType),
            std::tuple(eQFCC_RGB24, 1440, 1080, 4, 3, eQST_None));
}

TEST_F(HostVideo, MakesATransitionFromTheOtherFrameToThisOne) {
  ComPtr<IQVFrame> result;
  EXPECT_RESULT(frame_.qv->QVTransition(other_.qv.Get(), result.Put(), 0.25, Bstr(u"wipe"),
                                        Bstr(u"reset=true"), Bstr(u"a")),
                kAnswer);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].texts, "Reset a");
  EXPECT_EQ(calls_[1].texts, "Transition a wipe reset=true");
  // The other frame is where the transition starts, and the frame called is where it ends.
  EXPECT_EQ(calls_[1].first, other_.qv.Get());
  EXPECT_EQ(calls_[1].second, frame_.qv.Get());
  EXPECT_EQ(calls_[1].number, 0.25);
}

TEST_F(HostVideo, WritesATransitionIntoThisFrameInTheBackground) {
  // As with the conversion, a frame given in the result is an input: the transition runs from it
  // to the other frame, and the frame called receives the picture.
  IQVFrame* result = given_.qv.Get();
  ExpectToRunInTheBackground([&] {
    return frame_.qv->QVTransition(other_.qv.Get(), &result, 0.25, Bstr(u"wipe"),
                                   Bstr(u"_async_call_"), Bstr(u"a"));
  });
  const Call& call = calls_.at(0);
  EXPECT_EQ(call.texts, "Transition a wipe _async_call_");
  EXPECT_EQ(call.first, given_.qv.Get());
  EXPECT_EQ(call.second, other_.qv.Get());
  EXPECT_EQ(call.result, frame_.qv.Get());
  EXPECT_EQ(call.number, 0.25);
}

TEST_F(HostVideo, ATransitionNeedsAFrameAndThePlatform) {
  const TestFrame plain = MakeEmptyFrame(*MakeFactory());
  ComPtr<IQVFrame> result;
  EXPECT_RESULT(plain.qv->QVTransition(other_.qv.Get(), result.Put(), 0, nullptr, nullptr, nullptr),
                E_NOINTERFACE);
  EXPECT_RESULT(frame_.qv->QVTransition(nullptr, result.Put(), 0, nullptr, nullptr, nullptr),
                E_INVALIDARG);
  EXPECT_RESULT(frame_.qv->QVTransition(other_.qv.Get(), nullptr, 0, nullptr, nullptr, nullptr),
                E_INVALIDARG);
}

}  // namespace
}  // namespace verdiq
