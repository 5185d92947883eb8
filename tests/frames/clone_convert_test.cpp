/*
 * Clones frames into other pixel formats through both interfaces, the frame's own FrameClone and
 * the factory's QVCloneConvert, and compares the pictures with what was painted. The source is
 * painted by a function of x and y, so the same function can judge the result in whichever format
 * it arrives. Other tests cover what travels with the picture, interlaced fields, cuts, refusals
 * and calls from two threads.
 */
#include <thread>

#include "support/frame_fixtures.h"

namespace verdiq {
namespace {

TestFrame FrameClone(const TestFrame& frame, eQFCC format) {
  ComPtr<IQFrame> clone;
  Require(frame->FrameClone(clone.Put(), eQFC_Full, format));
  return clone;
}

bool IsRgb(eQFCC format) {
  return format == eQFCC_ARGB32 || format == eQFCC_RGB32 || format == eQFCC_RGB24 ||
         format == eQFCC_r210;
}

class CloneConvert : public testing::Test {
 protected:
  // Asks the fixture's factory for its second interface, so both routes run on the same factory.
  TestFrame QVCloneConvert(const TestFrame& frame, eQFCC format) {
    ComPtr<IQVFrame> clone;
    Require(
        Query<IQVFactory>(factory_)->QVCloneConvert(frame.Get(), clone.Put(), eQFC_Full, format));
    return clone;
  }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
};

TEST_F(CloneConvert, TakesEveryFormatToEveryOther) {
  // The odd size leaves chroma without a full pair at the right and bottom edges, and the negative
  // height gives RGB the other row order.
  for (const auto& [width, height] : {std::pair{51, 31}, {64, -30}}) {
    const Painter ramps = Ramps(width, std::abs(height));
    for (const eQFCC from : kTwelveFormats) {
      ReferencePicture source(from, width, height);
      // RGB32 keeps its fourth byte on the way to ARGB32.
      if (from == eQFCC_RGB32) {
        // The bytes are painted as ARGB32 but keep the RGB32 label, so the fourth byte has a
        // defined value that the ARGB32 clone can be checked against.
        source.bytes = ReferencePicture(eQFCC_ARGB32, width, height, ramps).bytes;
      } else {
        source = ReferencePicture(from, width, height, ramps);
      }
      const TestFrame frame = MakeFrame(*factory_, source);
      for (const eQFCC to : kTwelveFormats) {
        SCOPED_TRACE(FormatName(from) + " to " + FormatName(to) + " at " + std::to_string(width));
        const TestFrame clones[] = {FrameClone(frame, to), QVCloneConvert(frame, to)};
        if (IsRgb(to)) {
          // FrameClone delivers RGB top-down, which a negative height marks, whatever the source's
          // order. The clone from the factory is not held to that.
          EXPECT_EQ(clones[0].VideoProps().nHeight, -std::abs(height));
        }
        for (const TestFrame& clone : clones) {
          ReferencePicture result = clone.Picture();
          result.InheritMatrix(source);
          EXPECT_EQ(result.props.fccType, to);
          EXPECT_TRUE(result.Shows(ramps, 7));
        }
      }
    }
  }
}

TEST_F(CloneConvert, OnlyRelabelsAFormatOfAnotherName) {
  for (const auto& [from, to] : {std::pair{eQFCC_HDYC, eQFCC_UYVY}, {eQFCC_RGB32, eQFCC_ARGB32}}) {
    const TestFrame frame = MakeFrame(*factory_, from, 8, -4, Ramps(8, 4));
    ComPtr<IQFrame> clone;
    ASSERT_OK(frame->FrameClone(clone.Put(), eQFC_VideoRef, to));
    // Equal pointers prove that no pixel was converted or copied, and the source must keep its own
    // label.
    EXPECT_EQ(TestFrame(clone).Pixels(), frame.Pixels());
    EXPECT_EQ(TestFrame(clone).VideoProps().fccType, to);
    EXPECT_EQ(frame.VideoProps().fccType, from);
  }
}

TEST_F(CloneConvert, CarriesTimeAudioAndData) {
  const ReferencePicture picture(eQFCC_NV12, 8, 4, Ramps(8, 4));
  const TestFrame frame = MakeFrame(*factory_, picture, u"audio_samples=10");
  Q_TIME time = {};
  time.rtStartTime = 400'000;
  constexpr int32_t kCaptions = 0x38303743;
  ASSERT_OK(frame->FrameTimeSet(&time));
  ASSERT_OK(frame->FrameDataSet(kCaptions, 3, ToAddress("abc")));

  for (const TestFrame& clone :
       {FrameClone(frame, eQFCC_v210), QVCloneConvert(frame, eQFCC_v210)}) {
    const FrameBytesInfo info = clone.Info();
    EXPECT_EQ(std::tuple(info.time.rtStartTime, info.audio_samples, info.data_count),
              std::tuple(400'000, 10, 1));
    // A v210 row stores six pixels in 16 bytes and is padded to 128 bytes, so even 8 pixels take
    // 128.
    EXPECT_EQ(info.props.vidProps.nRowBytes, 128);
  }
}

TEST_F(CloneConvert, KeepsTheFieldsOfInterlacedVideoApart) {
  // Neighbouring rows differ strongly in colour. Chroma averaged across them, instead of within a
  // field, would turn both into purple.
  const Painter fields = [](int, int y) { return y % 2 ? Rgba{200, 40, 40} : Rgba{40, 40, 200}; };
  ReferencePicture picture(eQFCC_v210, 12, 8, fields);
  picture.props.eInterlace = eQI_Field1First;
  const TestFrame planar = FrameClone(MakeFrame(*factory_, picture), eQFCC_I420);
  EXPECT_TRUE(planar.Picture().Shows(fields, 3));
  EXPECT_TRUE(FrameClone(planar, eQFCC_ARGB32).Picture().Shows(fields, 3));
}

TEST_F(CloneConvert, ConvertsACutThatEndsWithItsBuffer) {
  const Painter ramps = Ramps(48, 16);
  const TestFrame frame = MakeFrame(*factory_, eQFCC_v210, 48, 16, ramps);
  // The cut begins at pixel 12, two groups of 16 bytes into the row. Its last row therefore has 32
  // bytes less than a full row before the buffer ends, and reading a whole row there would overrun
  // it.
  const RECT corner = {12, 6, 48, 16};
  ComPtr<IQFrame> cut;
  ASSERT_OK(frame->FrameCut(0, &corner, cut.Put()));
  EXPECT_TRUE(FrameClone(cut, eQFCC_RGB24)
                  .Picture()
                  .Shows([&](int x, int y) { return ramps(x + 12, y + 6); }, 4));
}

TEST_F(CloneConvert, RefusesAFormatWithoutAConverter) {
  const TestFrame frame = MakeFrame(*factory_, eQFCC_UYVY, 8, 4, Ramps(8, 4));
  for (const eQFCC format : {eQFCC_RGB8, eQFCC_GPU_YUV422}) {
    ComPtr<IQFrame> clone;
    EXPECT_RESULT(frame->FrameClone(clone.Put(), eQFC_Full, format), kNoConverter);
    EXPECT_FALSE(clone);
  }
}

TEST_F(CloneConvert, ThreadsShareTheBandWorkers) {
  const auto convert_own_colour = [this](int red) {
    // Each thread checks for a colour of its own, so a band converted for the other caller would
    // show up.
    const Painter colour = Solid({red, 100, 100});
    const TestFrame frame = MakeFrame(*factory_, eQFCC_v210, 48, 10, colour);
    for (int i = 0; i < 30; ++i) {
      EXPECT_TRUE(FrameClone(frame, eQFCC_ARGB32).Picture().Shows(colour, 3));
    }
  };
  std::thread other(convert_own_colour, 30);
  convert_own_colour(220);
  other.join();
}

}  // namespace
}  // namespace verdiq
