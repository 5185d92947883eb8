// QVConvert and QVScale without a host platform, and the picture side of QVAVPropsSet.
#include <atomic>
#include <climits>
#include <thread>

#include "audio_frames.h"
#include "overlay_frames.h"

namespace verdiq {
namespace {

// Even rows black, odd rows white.
Rgba Combed(int, int y) { return y % 2 == 0 ? Rgba{0, 0, 0} : Rgba{255, 255, 255}; }

class Adapt : public OverlayFrames {
 protected:
  // Returns the result unchecked, so that tests can expect failures.
  static HRESULT Request(const TestFrame& frame, const Q_VID_PROPS& video) {
    Q_AV_PROPS props = {};
    props.vidProps = video;
    return frame.qv->QVAVPropsSet(&props, nullptr);
  }

  // Throws when the call fails. Tests that look for a certain error code call QVScale themselves.
  static TestFrame Scale(const TestFrame& frame, eQFCC format, int width, int height, int field = 0,
                         std::u16string_view props = {}) {
    ComPtr<IQVFrame> scaled;
    Require(frame.qv->QVScale(format, width, height, field, scaled.Put(), Bstr(props), nullptr));
    return scaled;
  }
};

TEST_F(Adapt, ConvertBringsTheAudioAlongAsAsked) {
  const TestFrame frame = Make(eQFCC_UYVY, 32, 16, Ramps(32, 16));
  // Two stereo samples of 16 bits, 8 bytes in all.
  const Shorts samples = {100, 100, -200, -200};
  const Q_AUD_PROPS stereo = AudioProps(2);
  Require(frame.qv->QVAudioSet(&stereo, 8, ToAddress(samples.data())));

  Q_AV_PROPS target = Make(eQFCC_RGB32, 16, -8).Info().props;
  IQVFrame* result = nullptr;  // Each call replaces the frame of the one before.
  // The same pointer goes in and out of each call, while the returned TestFrame holds a reference
  // of its own. So the first frame stays valid after later calls have replaced it.
  const auto convert = [&](const TestFrame& source, const Q_AUD_PROPS& audio) {
    target.audProps = audio;
    Require(source.qv->QVConvert(&target, &result, nullptr, nullptr, nullptr));
    return TestFrame(ComPtr<IQVFrame>(result));
  };
  const TestFrame first = convert(frame, {});
  EXPECT_TRUE(first.Picture().Shows(Ramps(16, 8), 12));
  // An empty request keeps the audio as it is. Below, 32 bits double it to 16 bytes, a rate of -1
  // drops it, and a source without audio just takes on the six channels asked for.
  EXPECT_EQ(first.Info().audio_size, 8);
  EXPECT_EQ(convert(frame, AudioProps(2, 32)).Info().audio_size, 16);
  EXPECT_EQ(convert(frame, {-1, 0, 0, 0}).Info().audio_size, 0);
  EXPECT_EQ(convert(Make(eQFCC_UYVY, 4, 2), AudioProps(6)).Info().props.audProps.nChannels, 6);

  // Sample size can be converted, but the other sample rate is refused.
  target.audProps = AudioProps(2, 16, 44100);
  EXPECT_RESULT(frame.qv->QVConvert(&target, &result, nullptr, nullptr, nullptr), kInvalidMedia);
  // With no target the error depends on the result pointer: here it still holds a frame, further
  // down it is null.
  EXPECT_RESULT(frame.qv->QVConvert(nullptr, &result, nullptr, nullptr, nullptr), E_POINTER);
  // Zero shows that the failed calls neither released the frame nor kept a reference to it.
  EXPECT_EQ(std::exchange(result, nullptr)->Release(), 0u);
  EXPECT_RESULT(frame.qv->QVConvert(nullptr, &result, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_RESULT(frame.qv->QVConvert(&target, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(Adapt, ScaleStretchesUnlessToldOtherwise) {
  const TestFrame frame = Make(eQFCC_RGB32, 40, -30, Ramps(40, 30));
  const TestFrame stretched = Scale(frame, eQFCC_RGB24, 50, 20);
  EXPECT_TRUE(stretched.Picture().Shows(Ramps(50, 20), 8));
  // 50 pixels of 3 bytes make 150, padded to 160; rounding up to a multiple of 4 would give only
  // 152.
  EXPECT_EQ(stretched.VideoProps().nRowBytes, 160);

  // The width is the tighter side: 20 / 40 halves the picture, and 30 rows become 15. The default
  // format means that of the source.
  const Q_VID_PROPS fitted =
      Scale(frame, eQFCC_Default, 20, 90, 0, u"scale_type=fit_ar").VideoProps();
  EXPECT_EQ(std::tuple(fitted.fccType, fitted.nWidth, fitted.nHeight),
            std::tuple(eQFCC_RGB32, 20, 15));
  // The picture keeps its 40 columns in the middle of 80, so column 1 lies in the black bar on the
  // left.
  EXPECT_EQ(Scale(frame, eQFCC_RGB32, 80, 30, 0, u"scale_type=letter-box").Picture().At(1, 9).g, 0);

  Q_VID_PROPS named = frame.VideoProps();
  // A named video format must not override the size that the caller asks for.
  named.eVideoFormat = eQVF_PAL;
  frame.SetVideoProps(named);
  EXPECT_EQ(Scale(frame, eQFCC_RGB32, 4, 1).VideoProps().nHeight, 1);

  // INT_MIN has no positive counterpart, so turning its sign would overflow.
  for (const auto& [width, height] : {std::pair{0, 4}, {4, 0}, {4, -4}, {INT_MIN, 4}}) {
    ComPtr<IQVFrame> none;
    EXPECT_RESULT(frame.qv->QVScale(eQFCC_RGB32, width, height, 0, none.Put(), nullptr, nullptr),
                  E_INVALIDARG);
  }
  // Valid on its face, but the size in bytes is beyond any buffer, and the call must fail rather
  // than wrap around.
  EXPECT_THROW(Scale(frame, eQFCC_RGB32, INT_MAX, INT_MAX), std::runtime_error);
}

TEST_F(Adapt, ScaleTakesOneFieldOfAnInterlacedPicture) {
  const TestFrame frame = Make(eQFCC_RGB32, 8, -8, Combed);
  SetInterlace(frame, eQI_Field1First);
  for (const int field : {1, 2}) {
    // Field 1 holds the even rows, all black, and field 2 the odd ones, all white. A tolerance of
    // 0 lets no trace of the other field through.
    EXPECT_TRUE(
        Scale(frame, eQFCC_RGB32, 8, 8, field).Picture().Shows(Solid(Combed(0, field - 1)), 0));
  }
}

// The reader polls the flags of the source all the while, so that even a change that is undone
// before the call returns would be caught.
TEST_F(Adapt, ScaleMarksItsResultAsABreakAndNotItsSource) {
  const TestFrame frame = Make(eQFCC_RGB32, 16, 8);
  Q_TIME time = {};
  time.eFFlags = static_cast<eQFrameFlags>(0x130);
  Require(frame->FrameTimeSet(&time));
  std::atomic<bool> done = false;
  std::thread reader([&] {
    while (!done) ASSERT_EQ(frame.Info().time.eFFlags, 0x130);
  });
  // The result keeps 0x100 of the source's 0x130, loses 0x30 and gains 0x01.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Scale(frame, eQFCC_UYVY, 8, 4).Info().time.eFFlags, 0x101);
  done = true;
  reader.join();
}

// Only the sign of the height changes, so the rows must be swapped in memory for the picture to
// look the same. The odd height leaves a middle row in place, and 7 pixels of 3 bytes do not fill
// a multiple of 4.
TEST_F(Adapt, TheOtherRowOrderFlipsTheMemoryAndNotThePicture) {
  for (const eQFCC format : {eQFCC_RGB32, eQFCC_RGB24}) {
    const TestFrame frame = Make(format, 7, -5, Ramps(7, 5));
    Q_VID_PROPS video = frame.VideoProps();
    video.nHeight = 5;
    ASSERT_OK(Request(frame, video));
    EXPECT_EQ(frame.VideoProps().nHeight, 5);
    EXPECT_TRUE(frame.Picture().Shows(Ramps(7, 5), 0));
  }
}

TEST_F(Adapt, PropsNeverOutgrowThePicture) {
  struct Case {
    eQFCC own;
    eQFCC format;
    int width, height;
    std::tuple<eQFCC, int, int, int> expected;
  };
  // The first request shrinks the view but keeps the row length of 16 bytes, as the rows do not
  // move in memory. RGB32 cannot replace UYVY, so nothing changes. In the third, the width is held
  // at 8 while the 3 rows are accepted. The planar formats trade places, but the size stays whole.
  const Case cases[] = {
      {eQFCC_UYVY, eQFCC_YUY2, 4, -2, {eQFCC_YUY2, 4, 2, 16}},
      {eQFCC_UYVY, eQFCC_RGB32, 99, 99, {eQFCC_UYVY, 8, 4, 16}},
      {eQFCC_RGB32, eQFCC_ARGB32, 99, 3, {eQFCC_ARGB32, 8, 3, 32}},
      {eQFCC_I420, eQFCC_YV12, 4, 2, {eQFCC_YV12, 8, 4, 8}},
  };
  for (const Case& c : cases) {
    const TestFrame frame = Make(c.own, 8, 4);
    ASSERT_OK(Request(frame, ReferencePicture(c.format, c.width, c.height).props));
    const Q_VID_PROPS video = frame.VideoProps();
    EXPECT_EQ(std::tuple(video.fccType, video.nWidth, video.nHeight, video.nRowBytes), c.expected);
  }

  const TestFrame liar = Make(eQFCC_RGB32, 8, 4);
  // Claims 400 rows over the memory of 4. Turning them would reach far outside the buffer, so the
  // request must fail and leave the height alone.
  liar.SetVideoProps(ReferencePicture(eQFCC_RGB32, 8, 400).props);
  EXPECT_RESULT(Request(liar, ReferencePicture(eQFCC_RGB32, 8, -400).props), kInvalidMedia);
  EXPECT_EQ(liar.VideoProps().nHeight, 400);
}

TEST_F(Adapt, APictureThatIsNotWholeIsNeitherRebuiltNorTurned) {
  for (const eQFCC format : {eQFCC_RGB32, eQFCC_UYVY}) {
    const TestFrame frame = Make(format, 8, -4, Ramps(8, 4));
    Q_VID_PROPS broken = frame.VideoProps();
    // With this row length the rows cannot lie within the frame's memory.
    broken.nRowBytes = INT_MAX;
    broken.eInterlace = eQI_Field1First;
    frame.SetVideoProps(broken);
    const Q_VID_PROPS before = frame.VideoProps();
    // The last request turns the rows of an RGB picture and asks nothing of a YUV one.
    for (const auto& [interlace, height] :
         {std::pair{eQI_DeinterlaceF1, -4}, {eQI_DeinterlaceF2, -4}, {eQI_Field1First, 4}}) {
      Q_VID_PROPS request = before;
      request.eInterlace = interlace;
      request.nHeight = height;
      // The sign of the height means nothing for YUV rows, so this request equals the present
      // state and succeeds.
      if (interlace == eQI_Field1First && format != eQFCC_RGB32) {
        EXPECT_OK(Request(frame, request));
        continue;
      }
      EXPECT_RESULT(Request(frame, request), kInvalidMedia) << interlace;
      // A refused request must leave no part of itself behind.
      EXPECT_EQ(frame.VideoProps().eInterlace, eQI_Field1First) << interlace;
      EXPECT_EQ(frame.VideoProps().nHeight, before.nHeight) << interlace;
    }
  }
}

TEST_F(Adapt, BytesWithoutPropsTakeAnyButNoBytesTakeNone) {
  const Q_VID_PROPS video = ReferencePicture(eQFCC_YUY2, 4, 2).props;
  // This frame has no bytes to describe, whereas the one below has 16, just enough for 4 x 2
  // pixels of 2 bytes.
  EXPECT_RESULT(Request(MakeEmptyFrame(*factory_), video), kInvalidMedia);
  ComPtr<IQFrame> bytes;
  Require(factory_->FramesAllocVideo(16, nullptr, bytes.Put()));
  const TestFrame frame = bytes;
  ASSERT_OK(Request(frame, video));
  // Null props are accepted and change nothing.
  ASSERT_OK(frame.qv->QVAVPropsSet(nullptr, nullptr));
  EXPECT_EQ(frame.VideoProps().nWidth, 4);
}

TEST_F(Adapt, DeinterlacingRebuildsOneFieldFromTheOther) {
  // The rows are the grey values expected from top to bottom on display, whatever the order in
  // memory.
  struct Case {
    eQFCC format;
    int height;  // Negative for RGB rows stored top-down.
    eQInterlace order, request;
    std::vector<int> rows;
  };
  // The even rows, 20 * y, are kept and each odd one becomes the mean of its neighbours: row 1 is
  // (0 + 40) / 2 = 20. Row 5 has nothing below it and keeps its 250.
  const std::vector<int> from_even = {0, 20, 40, 60, 80, 250};
  // The odd rows are all 250, and so are the means between them. Row 0 has nothing above it and
  // stays 0.
  const std::vector<int> from_odd = {0, 250, 250, 250, 250, 250};
  // Every format and row order rebuilds the same display rows.
  const Case cases[] = {
      {eQFCC_UYVY, 6, eQI_Field1First, eQI_DeinterlaceF1, from_even},
      {eQFCC_UYVY, 6, eQI_Field1First, eQI_DeinterlaceF2, from_odd},
      {eQFCC_I420, 6, eQI_Field2First, eQI_DeinterlaceF2, from_even},
      {eQFCC_v210, 6, eQI_Field1First, eQI_DeinterlaceF1, {0, 0, 40, 40, 80, 250}},
      {eQFCC_UYVY, 6, eQI_Progressive, eQI_DeinterlaceF1, {0, 250, 40, 250, 80, 250}},
      {eQFCC_ARGB32, 6, eQI_Field1First, eQI_DeinterlaceF1, from_even},
      {eQFCC_ARGB32, -6, eQI_Field1First, eQI_DeinterlaceF1, from_even},
      {eQFCC_ARGB32, -6, eQI_Field1First, eQI_DeinterlaceF2, from_odd},
      {eQFCC_RGB24, 6, eQI_Field2First, eQI_DeinterlaceF1, from_odd},
      {eQFCC_RGB24, -6, eQI_Field2First, eQI_DeinterlaceF2, from_even},
      // The last row of the first field has rows on both sides when the height is odd.
      {eQFCC_RGB32, -7, eQI_Field1First, eQI_DeinterlaceF1, {0, 20, 40, 60, 80, 100, 120}},
  };
  // Grey has the same colour part in every row, so formats that share colour between rows do not
  // blur the result.
  const auto grey = [](int value) { return Rgba{value, value, value}; };
  for (const Case& c : cases) {
    const TestFrame frame =
        Make(c.format, 6, c.height, [&](int, int y) { return grey(y % 2 == 0 ? 20 * y : 250); });
    SetInterlace(frame, c.order);
    Q_VID_PROPS video = frame.VideoProps();
    video.eInterlace = c.request;
    ASSERT_OK(Request(frame, video));
    // The tolerance of 2 leaves room for rounding on the way through YUV.
    EXPECT_TRUE(frame.Picture().Shows([&](int, int y) { return grey(c.rows[y]); }, 2))
        << &c - cases;
    if (c.order != eQI_Progressive) {
      EXPECT_EQ(frame.VideoProps().eInterlace, eQI_Progressive);
    }
  }
}

}  // namespace
}  // namespace verdiq
