/*
 * Tests cloning and cutting of frames, mostly by running the same checks on FrameClone and
 * QVClone, which agree on pictures and errors but not on what they carry along. A clone mask
 * chooses between copying the picture, sharing it or leaving it out, and adds audio and objects.
 * Most tests start from one fully equipped frame of 24 by 16 pixels whose colours encode their
 * coordinates, so a shifted or overwritten picture is recognised at once. Test doubles derived
 * from the real frame class stand in for failing frames.
 */
#include "frame_doubles.h"
#include "support/system.h"

namespace verdiq {
namespace {

// The mask is a plain integer so that tests can combine flags and then cast once.
TestFrame Clone(const TestFrame& frame, int32_t mask, eQFCC format = eQFCC_Default) {
  ComPtr<IQFrame> clone;
  Require(frame->FrameClone(clone.Put(), static_cast<eQFrameClone>(mask), format));
  return clone;
}

TestFrame QVClone(const TestFrame& frame, int32_t mask, eQFCC format = eQFCC_Default) {
  ComPtr<IQVFrame> clone;
  Require(frame.qv->QVClone(clone.Put(), static_cast<eQFrameClone>(mask), format));
  return clone;
}

class Cloning : public testing::Test {
 protected:
  // What each family answers when asked for a full clone in `format`.
  static void ExpectClonesFail(const TestFrame& frame, eQFCC format, HRESULT expected) {
    // Both families must give the same code and leave the output pointer null.
    ComPtr<IQFrame> clone;
    ComPtr<IQVFrame> qv_clone;
    EXPECT_RESULT(frame->FrameClone(clone.Put(), eQFC_Full, format), expected);
    EXPECT_RESULT(frame.qv->QVClone(qv_clone.Put(), eQFC_Full, format), expected);
    EXPECT_FALSE(clone || qv_clone);
  }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
  const ComPtr<IQVFactory> qv_factory_ = Query<IQVFactory>(factory_);
  TestFrame frame_ = MakeFullFrame(*factory_);
};

TEST_F(Cloning, TheMaskSelectsPictureAudioAndObjects) {
  for (const auto clone_with : {Clone, QVClone}) {
    // Time, size and data come along under each of these masks. With both picture bits set, the
    // copy wins, so the pixels are shared only for the reference bit alone. 1536 is 24 * 16 * 4
    // bytes.
    for (const int32_t mask : {0, 1, 2, 3, 16, 18, 256, 512, 785, 786}) {
      SCOPED_TRACE(mask);
      const TestFrame clone = clone_with(frame_, mask, eQFCC_Default);
      const FrameBytesInfo info = clone.Info();
      EXPECT_EQ(info.time.rtEndTime, 200);
      EXPECT_EQ(info.props.vidProps.nWidth, 24);
      EXPECT_EQ(info.data_count, 1);
      EXPECT_EQ(info.video_size, mask & 3 ? 1536 : 0);
      EXPECT_EQ(clone.Pixels() == frame_.Pixels(), (mask & 3) == eQFC_VideoRef);
      EXPECT_EQ(info.buffer_id != 0, (mask & eQFC_Video) != 0);
      EXPECT_TRUE(!(mask & 3) || clone.Picture().Shows(Coordinates, 0));
      EXPECT_EQ(AudioOf(clone), mask & eQFC_Audio ? "abcdefgh" : "");
      EXPECT_EQ(info.object_count, mask & eQFC_Obj ? 1 : 0);
    }
  }
}

// FrameClone keeps the audio format but drops the strings, and the item called "long name" is
// found under its first four characters. QVClone does the reverse: no audio format, but strings
// and full item names.
TEST_F(Cloning, TheFamiliesDifferInWhatComesAlongUnasked) {
  const TestFrame clone = Clone(frame_, eQFC_Props);
  EXPECT_EQ(clone.Info().props.audProps.nChannels, 2);
  EXPECT_EQ(ItemOf(clone, u"long"), "item");
  EXPECT_EQ(clone.Info().string_count, 0);

  const TestFrame qv_clone = QVClone(frame_, eQFC_Props);
  EXPECT_EQ(qv_clone.Info().props.audProps.nChannels, 0);
  EXPECT_EQ(ItemOf(qv_clone, u"long name"), "item");
  EXPECT_EQ(StringOf(qv_clone, u"title"), u"text");
}

TEST_F(Cloning, ItemsWithHighFourCCsStayApart) {
  // Cut to four characters, both names would read 0x80 and the second item would replace the
  // first.
  SetItem(frame_, u"0x80000001", "one");
  SetItem(frame_, u"0x80000002", "two");
  const TestFrame clone = Clone(frame_, eQFC_Full);
  EXPECT_EQ(ItemOf(clone, u"0x80000001"), "one");
  EXPECT_EQ(ItemOf(clone, u"0x80000002"), "two");
}

TEST_F(Cloning, AReferenceKeepsThePixelsFromBeingReused) {
  const TestFrame reference = Clone(frame_, eQFC_VideoRef);
  EXPECT_EQ(BufferIdOf(reference), BufferIdOf(frame_));
  // Once the original is released, new frames of the same size are the likeliest to take over its
  // buffer. They are painted in another colour, so reuse would show in the reference.
  frame_ = {};
  for (int i = 0; i < 4; ++i) MakeFrame(*factory_, eQFCC_ARGB32, 24, 16, Solid({1, 1, 1}));
  EXPECT_TRUE(reference.Picture().Shows(Coordinates, 0));
}

TEST_F(Cloning, AnAliasIsRelabelledAndAnotherFormatConverted) {
  for (const auto clone_with : {Clone, QVClone}) {
    const TestFrame relabelled = clone_with(frame_, eQFC_VideoRef, eQFCC_RGB32);
    EXPECT_EQ(relabelled.VideoProps().fccType, eQFCC_RGB32);
    EXPECT_EQ(relabelled.Pixels(), frame_.Pixels());

    // The mask asks for properties alone, yet a real change of format produces a converted
    // picture, and audio and data come with it.
    const TestFrame converted = clone_with(frame_, eQFC_Props, eQFCC_YUY2);
    EXPECT_EQ(converted.VideoProps().nHeight, 16);
    EXPECT_TRUE(converted.Picture().Shows([](int x, int y) { return Rgba{x, y, 7}; }, 3));
    EXPECT_EQ(converted.Info().time.rtStartTime, 100);
    EXPECT_EQ(converted.Info().data_count, 1);
    EXPECT_EQ(AudioOf(converted), "abcdefgh");
  }
}

TEST_F(Cloning, OnlyFrameCloneTurnsBottomUpRgbOver) {
  // A positive height means bottom-up rows for RGB. Naming a format makes FrameClone turn them
  // over, while QVClone keeps the order.
  const TestFrame bottom_up = MakeFrame(*factory_, eQFCC_ARGB32, 6, 4, Coordinates);
  const TestFrame clone = Clone(bottom_up, eQFC_Full, eQFCC_ARGB32);
  EXPECT_EQ(clone.VideoProps().nHeight, -4);
  EXPECT_TRUE(clone.Picture().Shows(Coordinates, 0));
  EXPECT_EQ(QVClone(bottom_up, eQFC_Full, eQFCC_ARGB32).VideoProps().nHeight, 4);
}

TEST_F(Cloning, PropsThatClaimMoreThanTheFrameHoldsAreRefused) {
  const Q_VID_PROPS sound = frame_.VideoProps();
  // The buffer holds 16 rows of 96 bytes. A 17th row, a 25th pixel or rows of 100 bytes would go
  // past its end. Rows of 1 << 28 bytes times 16 make 2^32, which is 0 in 32-bit arithmetic, and
  // INT32_MIN has no positive counterpart.
  const std::pair<int32_t Q_VID_PROPS::*, int32_t> lies[] = {
      {&Q_VID_PROPS::nHeight, -17},       {&Q_VID_PROPS::nWidth, 25},
      {&Q_VID_PROPS::nRowBytes, 100},     {&Q_VID_PROPS::nRowBytes, 1 << 28},
      {&Q_VID_PROPS::nHeight, INT32_MIN}, {&Q_VID_PROPS::nWidth, INT32_MAX}};
  for (const auto& [field, value] : lies) {
    SCOPED_TRACE(value);
    // Starts again from the sound props, so each case has a single wrong field.
    Q_VID_PROPS props = sound;
    props.*field = value;
    frame_.SetVideoProps(props);
    // The same lie is tried on the copying path, then on the converting path, and then on a cut.
    ExpectClonesFail(frame_, eQFCC_ARGB32, kInvalidMedia);
    ExpectClonesFail(frame_, eQFCC_UYVY, kInvalidMedia);
    ComPtr<IQFrame> cut;
    EXPECT_RESULT(frame_->FrameCut(1, nullptr, cut.Put()), kInvalidMedia);
  }
}

TEST_F(Cloning, CallerMemoryThatIsNotThereIsReported) {
  // The picture needs 1536 bytes, so the last 36 lie beyond this memory. Creating the frame and
  // cloning it by reference still succeed, because the failure appears only when pixels are read.
  const FencedMemory memory(1500);
  const Q_VID_PROPS props = frame_.VideoProps();
  ComPtr<IQVFrame> frame;
  // An owner with a sound buffer of its own vouches for nothing outside it.
  ASSERT_OK(qv_factory_->QVCreateFromBuffer(&props, 1536, ToAddress(memory.Data()), frame_.Get(),
                                            frame.Put()));
  ExpectClonesFail(frame, eQFCC_Default, kAccessDenied);
  ExpectClonesFail(Clone(frame, eQFC_VideoRef), eQFCC_Default, kAccessDenied);
  // The converting route reports the same fault under another code than the copying route.
  ExpectClonesFail(frame, eQFCC_UYVY, kMemoryFault);
}

TEST_F(Cloning, AFailureOfTheSourceIsPassedOn) {
  struct FailingInfo : CCoQFrame2 {
    using CCoQFrame2::CCoQFrame2;
    HRESULT FrameInfoGetBytes(Q_TIME*, Q_AV_PROPS*, int32_t*, int64_t*, int32_t*,
                              int64_t*) noexcept override {
      return kTimeout;
    }
  };
  // Fails the copying of data by both calls, so that neither clone family finds a way round.
  struct FailingData : CCoQFrame2 {
    using CCoQFrame2::CCoQFrame2;
    HRESULT FrameDataCopy(int32_t, int32_t*, int64_t*) noexcept override { return kTimeout; }
    HRESULT QVSaveAll(int32_t*, int64_t*, eQFrameClone) noexcept override { return kTimeout; }
  };
  for (const TestFrame& failing : {TestFrame(MakeDouble<FailingInfo>(*factory_, frame_)),
                                   TestFrame(MakeDouble<FailingData>(*factory_, frame_))}) {
    // Gives the frame an item of data to carry over. The source's own code, kTimeout, must come
    // out unchanged.
    SetItem(failing, u"ITEM", "x");
    ExpectClonesFail(failing, eQFCC_Default, kTimeout);
    ExpectClonesFail(failing, eQFCC_UYVY, kTimeout);
  }
}

TEST_F(Cloning, ACutSharesItsRectangleInEitherRowOrder) {
  for (const int height : {16, -16}) {
    const TestFrame whole = MakeFrame(*factory_, eQFCC_ARGB32, 24, height, Coordinates);
    // The corners that end the buffer, where a whole last row would not fit.
    for (const RECT rect : {RECT{5, 0, 24, 7}, RECT{5, 9, 99, 99}}) {
      const TestFrame cut = Cut(whole, 0, &rect);
      EXPECT_EQ(cut.VideoProps().nWidth, 19);
      // Seven rows remain in both cases: 0 to 6, and 9 to 15 after 99 is clipped to the frame.
      // Dividing by 16 leaves just the sign, so the row order is kept.
      EXPECT_EQ(cut.VideoProps().nHeight, height / 16 * 7);
      EXPECT_EQ(BufferIdOf(cut), BufferIdOf(whole));
      EXPECT_TRUE(cut.Picture().Shows(CoordinatesFrom(5, rect.top), 0));
      EXPECT_TRUE(
          Clone(cut, eQFC_Full, eQFCC_ARGB32).Picture().Shows(CoordinatesFrom(5, rect.top), 0));
    }
  }
  // A rectangle without width is taken as no rectangle, and the whole frame comes back.
  const RECT empty = {4, 4, 4, 9};
  EXPECT_EQ(Cut(frame_, 0, &empty).VideoProps().nWidth, 24);
}

TEST_F(Cloning, AFieldHasEveryOtherRow) {
  const RECT rect = {2, 1, 8, 4};
  const TestFrame second = Cut(frame_, 2, nullptr);
  // The second field begins one row of 24 * 4 bytes into the picture. It then steps two rows at a
  // time, which halves the height to 8.
  EXPECT_EQ(second.Pixels(), frame_.Pixels() + 96);
  EXPECT_EQ(second.VideoProps().nHeight, -8);
  EXPECT_TRUE(second.Picture().Shows(CoordinatesFrom(0, 1, 2), 0));
  // The first field consists of rows 0, 2, 4 and so on, so a top of 1 leads to picture row 2.
  EXPECT_TRUE(Cut(frame_, 1, &rect).Picture().Shows(CoordinatesFrom(2, 2, 2), 0));
  EXPECT_EQ(AudioOf(second), "abcdefgh");
}

TEST_F(Cloning, TheFieldsOfPlanarPicturesKeepTheirOwnChroma) {
  const Rgba colors[] = {{200, 40, 40}, {40, 40, 200}};
  for (const eQFCC format : {eQFCC_I420, eQFCC_YV12, eQFCC_NV12}) {
    ReferencePicture picture(format, 16, 16);
    picture.props.eInterlace = eQI_Field1First;
    const ReferencePicture fields[] = {{format, 16, 16, Solid(colors[0])},
                                       {format, 16, 16, Solid(colors[1])}};
    const size_t chroma_row = format == eQFCC_NV12 ? 16 : 8;
    for (size_t i = 0; i < picture.bytes.size(); ++i) {
      // Rows are taken in turn from two solid pictures. The first 256 bytes are luma in rows of
      // 16; after them a chroma row has 8 bytes in the planar formats and 16 in NV12, where both
      // chroma components share a row. Every chroma plane starts on an even row number, so the
      // turns do not shift between planes.
      picture.bytes[i] = fields[i / (i < 256 ? 16 : chroma_row) % 2].bytes[i];
    }
    for (const int field : {1, 2}) {
      SCOPED_TRACE(FormatName(format) + std::to_string(field));
      const TestFrame cut = Cut(MakeFrame(*factory_, picture), field, nullptr);
      EXPECT_TRUE(Clone(cut, eQFC_Full).Picture().Shows(Solid(colors[field - 1]), 3));
    }
  }
}

TEST_F(Cloning, ARemoteFrameIsReachedThroughItsBuffer) {
  const TestFrame remote = MakeDouble<RemoteFrame>(*factory_, frame_);
  SetItem(remote, u"ITEM", "x");
  ComPtr<IQFrame_I> local;
  ComPtr<IQVFrame> qv_local;
  // Both calls give a view of the frame's own memory, unlike the clones below.
  ASSERT_OK(factory_->FramesMakeLocal(remote.Get(), local.Put(), false));
  ASSERT_OK(qv_factory_->QVMakeLocal(remote.Get(), qv_local.Put(), false));
  // The copies have to be made before the write to the source further down. They then still hold
  // 7, the blue of the first pixel, while the local views show 99. QVClone is given both picture
  // bits and copies here too.
  const TestFrame copies[] = {Clone(remote, eQFC_Full), QVClone(remote, eQFC_Full | eQFC_VideoRef),
                              Clone(remote, eQFC_Full, eQFCC_RGB24)};

  frame_.Pixels()[0] = 99;
  for (const TestFrame& view : {TestFrame(local), TestFrame(qv_local)}) {
    EXPECT_EQ(view.Pixels()[0], 99);
    EXPECT_EQ(view.Info().buffer_id, BufferIdOf(frame_));
    EXPECT_EQ(AudioOf(view), "abcdefgh");
    EXPECT_EQ(ItemOf(view, u"ITEM"), "x");
  }
  for (const TestFrame& copy : copies) EXPECT_EQ(copy.Pixels()[0], 7);
}

TEST_F(Cloning, ARemoteCutOfACutArrivesWithItsOwnPixels) {
  const RECT rect = {3, 2, 20, 12};
  // The offsets add up: cutting at (3, 2) twice begins at (6, 4) of the original. A receiver that
  // took the buffer from its start would show pixels from (0, 0).
  const TestFrame cut = Clone(Cut(Cut(frame_, 0, &rect), 0, &rect), eQFC_VideoRef);
  const TestFrame remote = MakeDouble<RemoteFrame>(*factory_, cut);
  for (const auto clone_with : {Clone, QVClone}) {
    for (const int32_t mask : {eQFC_Video, eQFC_VideoRef}) {
      const TestFrame arrived = clone_with(remote, mask, eQFCC_Default);
      EXPECT_TRUE(arrived.Picture().Shows(CoordinatesFrom(6, 4), 0)) << mask;
    }
  }
}

}  // namespace
}  // namespace verdiq
