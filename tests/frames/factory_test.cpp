#include <thread>

#include "frame_doubles.h"
#include "frames/factory_access.h"
#include "support/system.h"

namespace verdiq {
namespace {

Q_VID_PROPS CustomProps(eQFCC format, int32_t width, int32_t height, int32_t row_bytes = 0) {
  Q_VID_PROPS props = {};
  props.fccType = format;
  props.nWidth = width;
  props.nHeight = height;
  props.nRowBytes = row_bytes;
  return props;
}

class Factory : public testing::Test {
 protected:
  TestFrame Create(const Q_VID_PROPS& video, std::u16string_view options) {
    ComPtr<IQFrame> frame;
    Require(factory_->FramesCreate(&video, 0, frame.Put(), Bstr(options)));
    return frame;
  }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
  const ComPtr<IQVFactory> qv_factory_ = Query<IQVFactory>(factory_);
};

TEST_F(Factory, CopiesThePictureOfEveryFormat) {
  for (const eQFCC format : kTwelveFormats) {
    SCOPED_TRACE(FormatName(format));
    const ReferencePicture picture(format, 48, 8, Ramps(48, 8));
    const TestFrame frame = MakeFrame(*factory_, picture);
    EXPECT_NE(frame.Pixels(), picture.bytes.data());
    EXPECT_EQ(frame.Info().video_size, std::ssize(picture.bytes));
    EXPECT_EQ(frame.Picture().bytes, picture.bytes);
  }
}

TEST_F(Factory, CompletesANamedFormatAndFillsItWithTheColour) {
  Q_VID_PROPS pal = {};
  pal.eVideoFormat = eQVF_PAL;
  const TestFrame frame = Create(pal, u"solid_color=red");
  EXPECT_EQ(frame.VideoProps().fccType, eQFCC_UYVY);
  EXPECT_EQ(frame.Info().video_size, 720 * 576 * 2);
  EXPECT_EQ(frame.Info().audio_size, 0);
  EXPECT_TRUE(frame.Picture().Shows(Solid({255, 0, 0}), 2));
}

TEST_F(Factory, AReusedBufferShowsNothingOfItsLastPicture) {
  for (int i = 0; i < 3; ++i) MakeFrame(*factory_, eQFCC_ARGB32, 8, 8, Solid({9, 9, 9}));
  const TestFrame padded = Create(CustomProps(eQFCC_ARGB32, 4, 8, 32), u"");
  EXPECT_EQ(Bytes(padded.Pixels(), padded.Pixels() + 256), Bytes(256, 0));
}

TEST_F(Factory, AddsSilenceOnlyWhenNoAudioFormatIsGiven) {
  const Q_VID_PROPS video = CustomProps(eQFCC_RGB32, 2, 2);
  const TestFrame silent = Create(video, u"audio_samples=1920");
  EXPECT_EQ(AudioOf(silent), std::string(7680, '\0'));
  EXPECT_EQ(silent.Info().props.audProps.nSamplesPerSec, 48000);
  EXPECT_EQ(silent.Info().audio_samples, 1920);

  const TestFrame labelled = Create(video, u"audio_samples=1920 channels=6 rate=44100 bits=24");
  EXPECT_EQ(labelled.Info().audio_size, 0);
  EXPECT_EQ(labelled.Info().props.audProps.nChannels, 6);
}

TEST_F(Factory, RefusesPropsThatDescribeNoPicture) {
  const Q_VID_PROPS cases[] = {
      {},
      CustomProps(eQFCC_ARGB32, 0, 8, 32),
      CustomProps(eQFCC_ARGB32, -8, 8, 32),
      CustomProps(eQFCC_Default, 8, 8, 32),
      CustomProps(eQFCC_I420, 64, 8, 8),         // Rows shorter than their pixels.
      CustomProps(eQFCC_ARGB32, 32768, 32769),   // The size wraps to a small one.
      CustomProps(eQFCC_ARGB32, 1 << 30, 1, 4),  // So do the row bytes.
      CustomProps(eQFCC_ARGB32, 1, INT32_MIN),
  };
  for (const Q_VID_PROPS& video : cases) {
    ComPtr<IQFrame> frame;
    EXPECT_RESULT(factory_->FramesCreate(&video, 0, frame.Put(), nullptr), kInvalidMedia)
        << video.nWidth << " x " << video.nHeight;
    EXPECT_FALSE(frame);
  }
}

TEST_F(Factory, ReportsCallerBytesThatEndTooSoon) {
  const FencedMemory memory(255);
  const int64_t address = ToAddress(memory.Data());
  Q_AV_PROPS props = {CustomProps(eQFCC_ARGB32, 8, 8), kStereo, {}, 0};
  ComPtr<IQVFrame> frame;
  EXPECT_RESULT(qv_factory_->QVCreate(&props, address, 0, 0, frame.Put()), kAccessDenied);
  EXPECT_RESULT(qv_factory_->QVCreate(&props, 0, 256, address, frame.Put()), kAccessDenied);
  EXPECT_FALSE(frame);
  ASSERT_OK(qv_factory_->QVCreate(&props, 0, 252, address, frame.Put()));
  EXPECT_EQ(TestFrame(frame).Info().audio_samples, 63);
}

TEST_F(Factory, ReadsNoMoreOfTheCallersPictureThanItsRowBytesDescribe) {
  Q_VID_PROPS pal = {};
  pal.eVideoFormat = eQVF_PAL;
  pal.nRowBytes = 1438;
  const Q_VID_PROPS short_rows[] = {
      CustomProps(eQFCC_UYVY, 13, 5, 26),  // 28 bytes a row once rounded up.
      CustomProps(eQFCC_ARGB32, 10, 4, 36),
      pal,
  };
  for (const Q_VID_PROPS& video : short_rows) {
    SCOPED_TRACE(video.nRowBytes);
    // As much memory as the props describe, and then a fence.
    const int32_t described = video.nRowBytes * (video.nHeight ? video.nHeight : 576);
    const FencedMemory memory(described);
    const int64_t address = ToAddress(memory.Data());
    ComPtr<IQFrame> frame;
    ComPtr<IQVFrame> qv;
    EXPECT_RESULT(factory_->FramesCreate(&video, address, frame.Put(), nullptr), kInvalidMedia);
    EXPECT_RESULT(qv_factory_->QVCreateFromBuffer(&video, described, address, nullptr, qv.Put()),
                  kInvalidMedia);
    EXPECT_FALSE(frame);
    EXPECT_FALSE(qv);
  }

  // Without row bytes they come from the width.
  const FencedMemory memory(140);
  const Q_VID_PROPS derived = CustomProps(eQFCC_UYVY, 13, 5);
  ComPtr<IQFrame> frame;
  ASSERT_OK(factory_->FramesCreate(&derived, ToAddress(memory.Data()), frame.Put(), nullptr));
  EXPECT_EQ(TestFrame(frame).VideoProps().nRowBytes, 28);
}

TEST_F(Factory, AFrameOverCallerMemoryCopiesNothingAndKeepsItsOwner) {
  const ReferencePicture picture(eQFCC_RGB32, 4, 4, Coordinates);
  const TestFrame owner = MakeEmptyFrame(*factory_);
  const ULONG references = ReferenceCount(owner.Get());
  ComPtr<IQVFrame> frame;
  ASSERT_OK(qv_factory_->QVCreateFromBuffer(&picture.props, 64, ToAddress(picture.bytes.data()),
                                            owner.Get(), frame.Put()));
  EXPECT_EQ(TestFrame(frame).Pixels(), picture.bytes.data());
  EXPECT_EQ(TestFrame(frame).Info().buffer_id, 0u);
  uint64_t id = 0;
  EXPECT_RESULT(TestFrame(frame)->FrameBufferIdGet(&id), kEmpty);
  EXPECT_GT(ReferenceCount(owner.Get()), references);
  frame.Reset();
  EXPECT_EQ(ReferenceCount(owner.Get()), references);
}

TEST_F(Factory, MakesLocalOnlyWhatIsNotOrWhenForced) {
  const TestFrame frame = MakeFullFrame(*factory_);
  ComPtr<IQFrame_I> local;
  ASSERT_OK(factory_->FramesMakeLocal(frame.Get(), local.Put(), false));
  EXPECT_EQ(local.Get(), frame.Get());
  ASSERT_OK(factory_->FramesMakeLocal(frame.Get(), local.Put(), true));
  EXPECT_NE(local.Get(), frame.Get());
  EXPECT_EQ(TestFrame(local).Pixels(), frame.Pixels());

  ComPtr<IQVFrame> qv_local;
  EXPECT_RESULT(factory_->FramesMakeLocal(factory_.Get(), local.Put(), false), E_NOINTERFACE);
  EXPECT_RESULT(qv_factory_->QVMakeLocal(factory_.Get(), qv_local.Put(), false), E_NOINTERFACE);
}

TEST_F(Factory, TakesBackOnlyBuffersThatItHasOnLoan) {
  IPCBuffer* buffer = nullptr;
  ASSERT_OK(factory_->FramesBufferGet(100, &buffer));
  EXPECT_RESULT(MakeFactory()->FramesBufferReturn(buffer), E_INVALIDARG);
  EXPECT_OK(factory_->FramesBufferReturn(buffer));
  EXPECT_RESULT(factory_->FramesBufferReturn(buffer), E_INVALIDARG);
}

TEST_F(Factory, AnswersMissingAndAbsurdArguments) {
  const Q_AV_PROPS props = {CustomProps(eQFCC_ARGB32, 2, 2), {}, {}, 0};
  const Q_VID_PROPS* video = &props.vidProps;
  const TestFrame frame = MakeEmptyFrame(*factory_);
  ComPtr<IQFrame> plain;
  ComPtr<IQFrame_I> full;
  ComPtr<IQVFrame> qv;
  IPCBuffer* buffer = nullptr;
  EXPECT_RESULT(factory_->FramesAlloc(1, 0, nullptr, nullptr), E_POINTER);
  EXPECT_RESULT(factory_->FramesAlloc(-1, 0, nullptr, full.Put()), E_INVALIDARG);
  EXPECT_RESULT(factory_->FramesCreate(video, 0, nullptr, nullptr), E_POINTER);
  EXPECT_RESULT(factory_->FramesCreate(nullptr, 0, plain.Put(), nullptr), kInvalidMedia);
  EXPECT_RESULT(factory_->FramesCreate(video, 0, plain.Put(), Bstr(u"audio_samples=2000000000")),
                E_INVALIDARG);
  EXPECT_RESULT(factory_->FramesBufferGet(0, &buffer), E_INVALIDARG);
  EXPECT_RESULT(factory_->FramesBufferGet(UINT32_MAX, &buffer), E_OUTOFMEMORY);
  EXPECT_RESULT(factory_->FramesBufferReturn(nullptr), E_INVALIDARG);
  EXPECT_RESULT(factory_->FramesMakeLocal(nullptr, full.Put(), false), E_INVALIDARG);
  EXPECT_RESULT(factory_->FramesCloneConvert(frame.Get(), nullptr, eQFC_Full, {}), E_INVALIDARG);
  EXPECT_RESULT(factory_->FramesCloneConvertFrame(nullptr, plain.Put(), eQFC_Full, {}),
                E_NOINTERFACE);
  EXPECT_RESULT(factory_->FramesReserved(), E_NOTIMPL);
  EXPECT_RESULT(qv_factory_->QVMakeLocal(frame.Get(), nullptr, false), E_POINTER);
  EXPECT_RESULT(qv_factory_->QVCloneConvert(nullptr, qv.Put(), eQFC_Full, {}), E_INVALIDARG);
  EXPECT_RESULT(qv_factory_->QVCreate(nullptr, 0, 0, 0, qv.Put()), E_INVALIDARG);
  EXPECT_RESULT(qv_factory_->QVCreateFromBuffer(video, 16, 0, nullptr, qv.Put()), E_INVALIDARG);
  EXPECT_RESULT(qv_factory_->QVCreateFromBuffer(video, 16, 1, nullptr, nullptr), E_POINTER);
}

TEST(ProcessFactory, ThreadsThatAskAtOnceGetTheSameOne) {
  IQFrames_I* other = nullptr;
  std::thread thread([&] { other = GetFrameFactory(); });
  IQFrames_I* own = GetFrameFactory();
  thread.join();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own, other);
}

}  // namespace
}  // namespace verdiq
