// Frames whose methods fail, whose memory is not there, or that change while they are used.
#include <atomic>
#include <thread>

#include "faults/stage.h"
#include "frames/other_frame.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// The code that an injected failure returns. The tests compare with this very value, so an
// operation has to hand the frame's own code on and not replace it with a general one.
constexpr HRESULT kHostFailure = SystemResult(1359);

// Does something untoward at the start of one call from outside.
class FaultyFrame : public CCoQFrame2 {
 public:
  using CCoQFrame2::CCoQFrame2;

  // When `fault` fails, so does the call, and writes nothing.
  void After(int calls, std::function<HRESULT()> fault) {
    // This many calls from outside go through untouched and the next one meets the fault, so 0
    // hits the very first. A frame serves for one experiment: `method_met_` is not cleared here,
    // and a second After would still show the name from the first.
    calls_left_ = calls;
    fault_ = std::move(fault);
  }
  // Ends the mischief, and names the method that it has met; empty when it came to none.
  std::string_view Calm() {
    // A negative count does not come to 0 again, so the frame can be used further without a fault.
    // The returned view refers to the literal that the macro made of the method's name, and
    // outlives the frame.
    calls_left_ = -1;
    return method_met_;
  }

// Each use overrides one method and routes it through Call under its own name. The call inside is
// qualified with CCoQFrame2, because an unqualified one would be virtual and come back to the
// override without end.
#define DISTURBED(method, parameters, ...)                                 \
  HRESULT method parameters noexcept override {                            \
    return Call(#method, [&] { return CCoQFrame2::method(__VA_ARGS__); }); \
  }
  // Only the methods in this list are counted and can meet the fault. Others, such as
  // FrameAVPropsSet, go straight to the base class, so a fault may use them without using up the
  // count.
  DISTURBED(FrameAVPropsGet, (Q_AV_PROPS * a), a)
  DISTURBED(FrameAudioGetBytes, (int32_t * a, int64_t* b), a, b)
  DISTURBED(FrameVideoGetBytes, (int32_t * a, int64_t* b), a, b)
  DISTURBED(FrameClone, (IQFrame * *a, eQFrameClone b, eQFCC c), a, b, c)
  DISTURBED(FrameProcessIdGet, (uint32_t * a), a)
  DISTURBED(FrameAudioCopyBytes, (int32_t * a, int64_t* b), a, b)
  DISTURBED(FrameInfoGet, (Q_TIME * a, Q_AV_PROPS* b, int32_t* c, int32_t* d), a, b, c, d)
  DISTURBED(FrameInfoGetBytes,
            (Q_TIME * a, Q_AV_PROPS* b, int32_t* c, int64_t* d, int32_t* e, int64_t* f), a, b, c, d,
            e, f)
  DISTURBED(FrameDataCopy, (int32_t a, int32_t* b, int64_t* c), a, b, c)
  DISTURBED(QVSaveToStream, (IStream * *a, eQFrameClone b), a, b)
  DISTURBED(QVProcessIdGet, (uint32_t * a), a)
  DISTURBED(QVAVPropsGet, (Q_AV_PROPS * a, int32_t* b), a, b)
  DISTURBED(QVTimeGet, (Q_TIME * a), a)
  DISTURBED(QVBytesGet, (FrameBytesInfo * a), a)
  DISTURBED(QVAudioSet, (const Q_AUD_PROPS* a, int32_t b, int64_t c), a, b, c)
  DISTURBED(QVVideoGetBytes, (int32_t * a, int64_t* b), a, b)
  DISTURBED(QVConvert, (const Q_AV_PROPS* a, IQVFrame** b, int32_t* c, BSTR d, BSTR e), a, b, c, d,
            e)
  DISTURBED(QVObjectGetByIndex, (int32_t a, BSTR* b, IUnknown** c, BOOL d), a, b, c, d)
  DISTURBED(QVObjectGet, (BSTR a, IUnknown** b, BOOL c), a, b, c)
  DISTURBED(QVObjectSet, (BSTR a, IUnknown* b), a, b)
  DISTURBED(QVSaveAll, (int32_t * a, int64_t* b, eQFrameClone c), a, b, c)
  DISTURBED(QVWaitAsync, ())
#undef DISTURBED

 private:
  // A host's own frame has the public interfaces only.
  void* FindInterface(REFIID iid) noexcept override {
    return Match<IQFrame_I, IQFrame, IQVFrame>(iid);
  }

  // After(2) lets two calls through (2 to 1, 1 to 0); the third finds 0, leaves -1 and runs the
  // fault. The count has thus passed 0 before the fault starts, so the fault happens once, even if
  // it calls the frame itself.
  HRESULT Call(const char* method, const auto& call) {
    // The depth is tested first, so that calls which the base class makes on its own frame do not
    // use up the count.
    if (depth_ == 0 && calls_left_-- == 0) {
      method_met_ = method;
      // A fault that succeeds lets the call go on, now with a changed frame. One that fails
      // returns before the depth is raised, which keeps the depth balanced.
      RETURN_IF_FAILED(fault_());
    }
    ++depth_;
    const HRESULT result = call();
    --depth_;
    return result;
  }

  int calls_left_ = -1;
  int depth_ = 0;
  std::function<HRESULT()> fault_;
  std::string_view method_met_;
};

// Gives the double the time, the memory form and the objects of a fresh stage frame, so that its
// results can be compared with those of an ordinary one. The count is still -1 here, so none of
// these calls is disturbed.
ComPtr<FaultyFrame> MakeFaultyFrame(const Stage& stage) {
  const TestFrame model = stage.NewFrame();
  const auto frame = MakeDouble<FaultyFrame>(*MakeFactory(), model);
  const FrameBytesInfo info = model.Info();
  Require(frame->FrameTimeSet(&info.time));
  Require(TransferMemoryForm(*model.qv, *frame, eQFC_Data));
  Require(TransferObjects(*model.qv, *frame));
  return frame;
}

// Moves the failure one call further with each round, on a new stage and frame. An operation that
// makes three calls is run with 0, 1 and 2 good calls, and the round with 3 meets no fault and
// ends the loop.
TEST(HostsFrame, EachFailingCallIsReportedOrMadeUpFor) {
  for (const Operation& operation : OperationsOnAFrame()) {
    const std::string undisturbed = UndisturbedResult(operation);
    for (int good_calls = 0;; ++good_calls) {
      Stage stage;
      const std::string before = stage.Contents();
      const ComPtr<FaultyFrame> frame = MakeFaultyFrame(stage);
      frame->After(good_calls, [] { return kHostFailure; });
      const HRESULT result = operation.run(stage, frame);
      const std::string_view method = frame->Calm();
      // No name means that the operation ended before its turn came, so each of its calls has
      // failed once. An operation that ends at 0 made no counted call at all, which would leave
      // the test empty.
      if (method.empty()) {
        EXPECT_GT(good_calls, 0) << operation.name;
        break;
      }
      SCOPED_TRACE(testing::Message() << operation.name << ", " << good_calls << ", " << method);
      if (FAILED(result)) {
        // A frame that cannot tell its process is taken for one whose picture is out of reach.
        EXPECT_RESULT(result, method.ends_with("ProcessIdGet") ? kInvalidMedia : kHostFailure);
        EXPECT_EQ(stage.Contents(), before);
        // The frame is calm by now, so the same operation on the same stage must succeed. This
        // also brings the stage to the state that the comparison below expects.
        EXPECT_OK(operation.run(stage, frame));
      }
      // A clone goes without an object that cannot be had.
      EXPECT_EQ(stage.Contents() == undisturbed, method != "QVObjectGetByIndex");
      // Lets go of what the old stage held. Then only `frame` and the queried pointer count, and a
      // reference that was lost on an error path shows as more than 2.
      stage = Stage();
      EXPECT_EQ(ReferenceCount(Query<IQFrame>(frame).Get()), 2u);
    }
  }
}

// Each new picture ends at a fence, so whoever goes by what the frame said before runs into it.
TEST(HostsFrame, APictureThatChangesBetweenTwoCallsIsNeverOverrun) {
  for (const ReferencePicture& other :
       {ReferencePicture(eQFCC_ARGB32, 2, 2), ReferencePicture(eQFCC_ARGB32, 600, -400),
        ReferencePicture(eQFCC_NV12, 32, 16), ReferencePicture(eQFCC_UYVY, 4, 64)}) {
    // The memory is exactly as long as the new picture, so a size or stride remembered from the
    // old one leads past its end.
    const FencedMemory memory(other.bytes.size());
    Stage stage;
    for (const Operation& operation : OperationsOnAFrame()) {
      for (int calls = 0;; ++calls) {
        const ComPtr<FaultyFrame> frame = MakeFaultyFrame(stage);
        // Unlike a failing fault, this one swaps the picture and returns success, so the
        // interrupted call carries on. The lambda holds `frame` by reference; a copy of the
        // pointer would make the frame keep itself alive.
        frame->After(calls, [&] {
          Q_AV_PROPS props = {};
          props.vidProps = other.props;
          frame->OwnPicture({nullptr, memory.Data(), static_cast<int32_t>(other.bytes.size())});
          return frame->FrameAVPropsSet(&props);
        });
        // The stage is shared by all rounds, so the frame that an operation may change is renewed
        // for each.
        const std::string before = ContentsOf(stage.own = stage.NewFrame());
        if (FAILED(operation.run(stage, frame))) {
          EXPECT_EQ(ContentsOf(stage.own), before) << operation.name << ", " << calls;
        }
        if (frame->Calm().empty()) break;
      }
    }
  }
}

// A frame over the caller's memory, of which the last byte is missing.
class TornFrame : public testing::Test {
 protected:
  // The factory is told the full size although the memory is a byte shorter. Creation has to
  // succeed, so that the fault comes only when the pixels are used.
  TornFrame() {
    const FrameBytesInfo info = stage_.own.Info();
    ComPtr<IQVFrame> frame;
    Require(stage_.qv_factory->QVCreateFromBuffer(&info.props.vidProps, info.video_size, torn_,
                                                  nullptr, frame.Put()));
    frame_ = frame;
  }

  static bool IsFault(HRESULT result) { return result == kAccessDenied || result == kMemoryFault; }

  Stage stage_;
  // The order of these members matters: the size comes from the stage, the memory from the size
  // and the address from the memory. A picture of 2048 bytes gets 2047.
  const int32_t size_ = stage_.own.Info().video_size;
  const FencedMemory memory_{static_cast<size_t>(size_ - 1)};
  const int64_t torn_ = ToAddress(memory_.Data());
  const std::string before_ = stage_.Contents();
  TestFrame frame_;
};

TEST_F(TornFrame, IsRefusedByAllThatWouldReadIt) {
  for (const Operation& operation : OperationsOnAFrame()) {
    if (!(operation.use & Operation::kReadsPixels)) continue;
    EXPECT_PRED1(IsFault, operation.run(stage_, frame_)) << operation.name;
    EXPECT_EQ(stage_.Contents(), before_) << operation.name;
  }
  const TempFolder folder;
  int32_t size = 0;
  int64_t copy = 0;
  EXPECT_PRED1(IsFault, frame_->FrameVideoCopyBytes(&size, &copy));
  EXPECT_PRED1(IsFault, frame_->FrameVideoGetHbitmap(&copy));
  EXPECT_PRED1(IsFault, frame_->FrameVideoSaveToFile(Bstr(folder / u"picture.bmp")));
  // A save that fails must not leave an empty or half-written file behind.
  EXPECT_EQ(folder.CountEntries(), 0);
}

TEST_F(TornFrame, IsRefusedByAllThatWouldWriteIt) {
  // The other sign keeps the size of the picture but asks for the rows in the opposite order, so
  // setting these properties has to write to the torn memory.
  Q_AV_PROPS flipped = frame_.Info().props;
  flipped.vidProps.nHeight *= -1;
  IQVFrame* overlay = stage_.own.qv.Get();
  EXPECT_RESULT(frame_->FrameOverlay(stage_.own.Get(), 0, 0, 1, nullptr), kMemoryFault);
  EXPECT_RESULT(frame_.qv->QVOverlay(overlay, nullptr, 0, 0, 1, nullptr, nullptr), kMemoryFault);
  EXPECT_RESULT(frame_.qv->QVPrint(Bstr(u"H"), 12, nullptr, 0, nullptr), kMemoryFault);
  EXPECT_RESULT(frame_.qv->QVAVPropsSet(&flipped, nullptr), kMemoryFault);
}

TEST_F(TornFrame, ItsBytesAreRefusedWhereverBytesAreHandedIn) {
  const TestFrame& own = stage_.own;
  const auto buffer = Query<INSSBuffer3>(own.qv);
  const Q_AV_PROPS props = own.Info().props;
  Stage& s = stage_;
  int line = 0;
  // The braced list makes all the calls, in order, before the first result is checked. The number
  // in a message is therefore the place in this list, starting at 1, and not a line of the source.
  for (const HRESULT result : {
           s.factory->FramesCreate(&props.vidProps, torn_, s.made.Put(), nullptr),
           s.qv_factory->QVCreate(&props, torn_, 0, 0, s.made_qv.Put()),
           s.qv_factory->QVCreate(&props, 0, size_, torn_, s.made_qv.Put()),
           own->FrameAudioSetBytes(size_, torn_),
           own->FrameAudioReplace(size_, torn_),
           own->FrameDataSet(0, size_, torn_),
           own.qv->QVAudioSet(&kStereo, size_, torn_),
           own.qv->QVDataSet(Bstr(u"NSS2"), size_, torn_),
           own.qv->QVLoadAll(size_, torn_, eQFC_Full),
           buffer->SetSampleProperties(size_, memory_.Data()),
           buffer->GetSampleProperties(size_, memory_.Fence() - 1),
           buffer->SetProperty(IID_IQKey, memory_.Data(), size_),
       }) {
    EXPECT_RESULT(result, kAccessDenied) << "line " << ++line;
  }
  EXPECT_EQ(stage_.Contents(), before_);
}

// The frame gets new memory for picture and audio over and over, with the same contents.
TEST(HostsFrame, OneThatAnotherThreadRefillsIsAlwaysSeenWhole) {
  for (const Operation& operation : OperationsOnAFrame()) {
    if (operation.name == std::string_view("save and load")) continue;
    const std::string undisturbed = UndisturbedResult(operation);
    Stage stage;
    const TestFrame frame = stage.NewFrame();
    const TestFrame model = stage.NewFrame();
    // Declared after the stage and both frames, so it is stopped and joined before they go, also
    // when an ASSERT leaves the test early.
    const std::jthread refiller([&](std::stop_token stop) {
      while (!stop.stop_requested()) {
        EXPECT_OK(TransferMemoryForm(*model.qv, *frame.qv, eQFC_Full));
        // Scribbles on the buffers that the frame has let go.
        for (int i = 0; i < 3; ++i) MakeFrame(*stage.factory, eQFCC_ARGB32, 32, 16, Solid(kRed));
      }
    });
    for (int round = 0; round < 100; ++round) {
      stage.own = stage.NewFrame();
      ASSERT_OK(operation.run(stage, frame)) << operation.name;
      ASSERT_EQ(stage.Contents(), undisturbed) << operation.name;
    }
  }
}

}  // namespace
}  // namespace verdiq
