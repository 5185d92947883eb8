// What only QVOverlay and QVOverlayAt do: masks, attachments, fields, units, timing and audio.
#include "audio_frames.h"
#include "overlay_frames.h"
#include "pixels/pixel_format.h"

namespace verdiq {
namespace {

constexpr Rgba kInk = {210, 60, 30};
// Conversion to YUV and back rounds each channel, so exact colours cannot be expected.
constexpr int kYuvTolerance = 4;

// Pairs of pixels in a pattern that no shift or flip leaves as it is.
bool IsInked(int x, int y) { return (x / 2 * 3 + y * y) % 5 < 2; }

// IsInked halves x, so both pixels of a pair get one colour and the chroma that they share in YUY2
// or UYVY is not mixed, as long as the pattern is placed at an even x.
Painter Stencil(Rgba inked, Rgba blank) {
  return [=](int x, int y) { return IsInked(x, y) ? inked : blank; };
}

class MaskedOverlay : public OverlayFrames {
 protected:
  // Gives null when nothing is attached under the name, so tests can also check for absence.
  static ComPtr<IQVFrame> Attached(const TestFrame& frame, std::u16string_view name) {
    ComPtr<IUnknown> object;
    frame.qv->QVObjectGet(Bstr(name), object.Put(), false);
    return Query<IQVFrame>(object);
  }
};

TEST_F(MaskedOverlay, OwnAlphaStaysAlignedWhenPaddedOddAndClipped) {
  // A negative height stores the rows in the opposite order; the picture shown must be the same.
  for (const int height : {9, -9}) {
    for (const int width : {22, 21}) {
      // A cut, so that its rows are longer than its pixels.
      const TestFrame whole = Make(eQFCC_ARGB32, 30, height, Stencil(kInk, {0, 0, 0, 0}));
      // At 22 pixels a cut row has 88 bytes of its own but keeps the 120 of the whole, so stepping
      // by width would shear the picture.
      const RECT rect = {0, 0, width, 9};
      ComPtr<IQVFrame> overlay;
      Require(whole.qv->QVCut(0, &rect, overlay.Put()));
      // The first position fits, the second is clipped at the left and top, and the third leaves
      // only rows 8 to 11 of the target.
      for (const auto& [x, y] : {std::pair{2, 1}, {-4, -3}, {2, 8}}) {
        SCOPED_TRACE(testing::Message() << width << " by " << height << " at " << x << "," << y);
        const TestFrame target = Make(eQFCC_YUY2, 32, 12);
        ASSERT_OK(Draw(target, overlay, x, y));
        // Width 21 is drawn as 20, because YUY2 stores pixels in pairs.
        EXPECT_TRUE(target.Picture().Shows(Placed(Stencil(kInk, kBackdrop), width & ~1, 9, x, y),
                                           kYuvTolerance));
      }
    }
  }
}

TEST_F(MaskedOverlay, AMaskFrameGivesItsAlphaGreyOrLuma) {
  // The mask's colour is grey 100 with alpha 51. ARGB32 gives its alpha, RGB its grey, and the YUV
  // formats their luma, 16 + 100 * 219 / 255 = 102.
  const std::pair<eQFCC, int> masks[] = {{eQFCC_ARGB32, 51}, {eQFCC_RGB32, 100}, {eQFCC_RGB24, 100},
                                         {eQFCC_YUY2, 102},  {eQFCC_UYVY, 102},  {eQFCC_I420, 102},
                                         {eQFCC_NV12, 102}};
  for (const auto& [format, value] : masks) {
    SCOPED_TRACE(FormatName(format));
    const TestFrame target = Make(eQFCC_UYVY, 20, 4);
    const TestFrame mask = Make(format, 20, 4, Solid({100, 100, 100, 51}));
    ASSERT_OK(Draw(target, Make(eQFCC_UYVY, 20, 4, Solid(kInk)), 0, 0, 1, mask));
    EXPECT_TRUE(target.Picture().Shows(Solid(Mixed(kInk, value / 255.0)), kYuvTolerance));

    // The 8-bit mask hangs on the mask frame, not on the overlay. Its properties still name the
    // source format, though its 20 * 4 = 80 pixels take one byte each.
    const TestFrame mask8 = Attached(mask, u"MASK8");
    EXPECT_EQ(mask8.VideoProps().fccType, format);
    EXPECT_EQ(std::count(mask8.Pixels(), mask8.Pixels() + 80, value), 80);
  }
  const TestFrame frame = Make(eQFCC_UYVY, 12, 2);
  EXPECT_RESULT(Draw(frame, frame, 0, 0, 1, Make(eQFCC_v210, 12, 2)), kNoMaskForFormat);
}

TEST_F(MaskedOverlay, OneMaskFrameServesOverlaysOfEitherRowOrderAndAnySize) {
  const TestFrame mask = Make(eQFCC_RGB24, 10, 6, Stencil({255, 255, 255}, {0, 0, 0}));
  // Leaves the mask frame with a mask made for 4 by 2, which the draws below must not reuse for 10
  // by 6.
  ASSERT_OK(Draw(Make(eQFCC_RGB32, 4, 2), Make(eQFCC_RGB32, 4, 2), 0, 0, 1, mask));
  // Coming back to 6 after -6 checks that a mask turned for one row order is not used for the
  // other.
  for (const int height : {6, -6, 6}) {
    // Blank parts are black and not transparent, so a mask that is off by a row or flipped lets
    // black through.
    const TestFrame overlay = Make(eQFCC_RGB32, 10, height, Stencil(kInk, {0, 0, 0}));
    const TestFrame target = Make(eQFCC_RGB32, 12, 8);
    ASSERT_OK(Draw(target, overlay, 1, -2, 1, mask));
    EXPECT_TRUE(target.Picture().Shows(Placed(Stencil(kInk, kBackdrop), 10, 6, 1, -2), 0));
  }
}

TEST_F(MaskedOverlay, AMaskOfAnotherSizeIsStretchedAnewEachTime) {
  const TestFrame mask = Make(eQFCC_ARGB32, 4, 4, [](int, int y) {
    return Rgba{0, 0, 0, y < 2 ? 255 : 0};
  });
  const TestFrame target = Make(eQFCC_YUY2, 16, 16);
  ASSERT_OK(Draw(target, Make(eQFCC_YUY2, 16, 16, Solid(kInk)), 0, 0, 1, mask));
  const Painter fading = [](int, int y) {
    // Stretching 4 rows to 16 puts the centres of mask rows 1 and 2 at y = 5.5 and 9.5, and the
    // mask fades between them: row 7 gets (9.5 - 7) / 4 = 0.625.
    return Mixed(kInk, std::clamp((9.5 - y) / 4, 0.0, 1.0));
  };
  EXPECT_TRUE(target.Picture().Shows(fading, kYuvTolerance));

  // Changes the mask in place, so a stretched copy kept from the first draw would still fade.
  std::fill_n(mask.Pixels(), 4 * 4 * 4, 255);
  ASSERT_OK(Draw(target, Make(eQFCC_YUY2, 16, 16, Solid(kInk)), 0, 0, 1, mask));
  EXPECT_TRUE(target.Picture().Shows(Solid(kInk), kYuvTolerance));
}

TEST_F(MaskedOverlay, OpacityFadesTheMaskToo) {
  for (const eQFCC format : {eQFCC_RGB32, eQFCC_YUY2}) {
    const TestFrame mask = Make(eQFCC_RGB32, 20, 2, Solid({255, 255, 255}));
    const TestFrame overlay = Make(format, 20, 2, Solid(kInk));
    const TestFrame target = Make(format, 20, 2);
    ASSERT_OK(Draw(target, overlay, 0, 0, 0, mask));
    // At opacity 0 the target must match an untouched one byte for byte, with no rounding from the
    // mixer.
    EXPECT_EQ(BytesOf(target), BytesOf(Make(format, 20, 2)));
    ASSERT_OK(Draw(target, overlay, 0, 0, 0.5, mask));
    EXPECT_TRUE(target.Picture().Shows(Solid(Mixed(kInk, 0.5)), kYuvTolerance));
  }
}

TEST_F(MaskedOverlay, AttachmentsAreReusedWhileTheyFit) {
  const TestFrame overlay = Make(eQFCC_ARGB32, 8, 2, Solid(kInk));
  // Drawing ARGB32 on YUY2 leaves two attachments on the overlay: the converted picture and the
  // mask from its alpha.
  ASSERT_OK(Draw(Make(eQFCC_YUY2, 8, 2), overlay));
  const ComPtr<IQVFrame> converted = Attached(overlay, u"MIX_CC");
  const ComPtr<IQVFrame> mask = Attached(overlay, u"MASK8");
  ASSERT_TRUE(converted && mask);

  // Clears the source but not its attachments. The next draw still shows ink, so pixels changed
  // after the first draw go unnoticed while the attachments fit.
  std::fill_n(overlay.Pixels(), 8 * 2 * 4, 0);
  const TestFrame target = Make(eQFCC_YUY2, 8, 2);
  ASSERT_OK(Draw(target, overlay));
  EXPECT_TRUE(target.Picture().Shows(Solid(kInk), kYuvTolerance));

  // Another target format replaces the converted picture, while the mask does not depend on that
  // format and stays the same object.
  ASSERT_OK(Draw(Make(eQFCC_UYVY, 8, 2), overlay));
  EXPECT_EQ(TestFrame(Attached(overlay, u"MIX_CC")).VideoProps().fccType, eQFCC_UYVY);
  EXPECT_EQ(Attached(overlay, u"MASK8"), mask);

  // HDYC has the byte layout of UYVY, so nothing is converted or attached.
  const TestFrame hdyc = Make(eQFCC_HDYC, 8, 2);
  ASSERT_OK(Draw(Make(eQFCC_UYVY, 8, 2), hdyc));
  EXPECT_FALSE(Attached(hdyc, u"MIX_CC"));
}

TEST_F(MaskedOverlay, AMaskFrameIsHeededAfterTheOverlaysOwnAlphaServed) {
  const TestFrame overlay = Make(eQFCC_ARGB32, 8, 2, Solid(kInk));
  ASSERT_OK(Draw(Make(eQFCC_YUY2, 8, 2), overlay));
  ASSERT_TRUE(Attached(overlay, u"MASK8"));

  const TestFrame target = Make(eQFCC_YUY2, 8, 2);
  // The overlay's MASK8 from its own opaque alpha would show full ink; the given mask must win and
  // mix at 100 / 255.
  ASSERT_OK(Draw(target, overlay, 0, 0, 1, Make(eQFCC_RGB24, 8, 2, Solid({100, 100, 100}))));
  EXPECT_TRUE(target.Picture().Shows(Solid(Mixed(kInk, 100 / 255.0)), kYuvTolerance));
}

TEST_F(MaskedOverlay, ATargetWithoutAMixerIsRefusedOnceTheOverlayIsConverted) {
  for (const eQFCC format : {eQFCC_RGB24, eQFCC_YVYU}) {
    const TestFrame overlay = Make(eQFCC_ARGB32, 8, 2, Solid(kInk));
    // The refusal comes after the conversion, whose result stays attached to the overlay. Refusing
    // earlier would break the checks below.
    EXPECT_RESULT(Draw(Make(format, 8, 2), overlay), E_INVALIDARG);
    const TestFrame converted = Attached(overlay, u"MIX_CC");
    EXPECT_EQ(converted.VideoProps().fccType, format);
    EXPECT_TRUE(converted.Picture().Shows(Solid(kInk), kYuvTolerance));
  }
}

TEST_F(MaskedOverlay, AttachmentsThatHoldLessThanTheyClaimAreReplaced) {
  const TestFrame overlay = Make(eQFCC_ARGB32, 64, 64, Solid(kInk));
  const TestFrame liar = Make(eQFCC_YUY2, 2, 2);
  // The frame now claims 64 * 64 * 2 = 8192 bytes but was made for 2 * 2 * 2 = 8. Trusting its
  // properties would read far past its buffer.
  liar.SetVideoProps(Make(eQFCC_YUY2, 64, 64).VideoProps());
  for (const auto* name : {u"MIX_CC", u"MASK8"}) {
    Require(overlay.qv->QVObjectSet(Bstr(name), liar.Get()));
  }
  const TestFrame target = Make(eQFCC_YUY2, 64, 64);
  ASSERT_OK(Draw(target, overlay));
  EXPECT_TRUE(target.Picture().Shows(Solid(kInk), kYuvTolerance));
}

TEST_F(MaskedOverlay, FieldFlagsDrawEveryOtherRow) {
  struct Case {
    eQInterlace interlace;
    int32_t flags;
    int parity;
  };
  // The flag names a field by its time order, so the rows it picks depend on the interlace: 0x1000
  // draws even rows under eQI_Field1First and odd ones under eQI_Field2First.
  const Case cases[] = {{eQI_Field1First, 0x1000, 0},
                        {eQI_Field1First, 0x2000, 1},
                        {eQI_Field2First, 0x1000, 1},
                        {eQI_Field2First, 0x2000, 0}};
  for (const Case& c : cases) {
    for (const auto& [format, height] : {std::pair{eQFCC_RGB32, 8}, {eQFCC_UYVY, 8}}) {
      const TestFrame target = Make(format, 12, height);
      const TestFrame overlay = Make(eQFCC_ARGB32, 12, 8, Stencil(kInk, {0, 0, 0, 0}));
      SetInterlace(target, c.interlace);
      SetInterlace(overlay, c.interlace);
      ASSERT_OK(
          target.qv->QVOverlayAt(overlay.qv.Get(), nullptr, nullptr, c.flags, 1, nullptr, nullptr));
      const Painter one_field = [&](int x, int y) {
        return y % 2 == c.parity && IsInked(x, y) ? kInk : kBackdrop;
      };
      EXPECT_TRUE(target.Picture().Shows(one_field, kYuvTolerance));
    }
  }
}

// The last member of a position picks the unit. Unit 0 is pixels cut toward zero, so -1.9 becomes
// -1; unit 1 is a share of the target, so 0.25 of 200 is 50. Huge and infinite values must not
// overflow: they place the overlay out of sight and the draw still succeeds.
TEST_F(MaskedOverlay, APositionCountsInItsUnit) {
  struct Case {
    OverlayPosition position;
    int x, y;
  };
  // On 200 × 100 a grid has margins of 14 and 7, and 86 rows for its lines.
  const Case cases[] = {{{10.9, -1.9, 0, 0, 0}, 10, -1},
                        {{0.25, 0.5, 0, 0, 1}, 50, 50},
                        {{10, 13, 0, 0, 2}, 47, 86},
                        {{2, 1, 0, 0, 4}, 37, 28},
                        {{1e300, -HUGE_VAL, 0, 0, 0}, 500, 0}};
  const TestFrame overlay = Make(eQFCC_RGB32, 4, 3, Solid(kInk));
  const auto draw_at = [&](const TestFrame& target, const OverlayPosition& position) {
    return target.qv->QVOverlayAt(overlay.qv.Get(), nullptr, &position, 0, 1, nullptr, nullptr);
  };
  for (const Case& c : cases) {
    // The negative height checks that y counts from the top of the picture in this row order too.
    const TestFrame target = Make(eQFCC_RGB32, 200, -100);
    ASSERT_OK(draw_at(target, c.position));
    EXPECT_TRUE(target.Picture().Shows(Placed(Solid(kInk), 4, 3, c.x, c.y), 0)) << c.x;
  }
  EXPECT_RESULT(draw_at(overlay, {std::nan(""), 0, 0, 0, 0}), E_INVALIDARG);
}

TEST_F(MaskedOverlay, ATargetWithoutTimingTakesTheOverlaysEvenWhenMissed) {
  const auto timed = [&](double rate, int64_t start, int64_t end) {
    const TestFrame frame = Make(eQFCC_RGB32, 2, 2);
    Q_VID_PROPS props = frame.VideoProps();
    props.dblRate = rate;
    frame.SetVideoProps(props);
    const Q_TIME time = {start, end, {}, eQFF_None};
    Require(frame->FrameTimeSet(&time));
    return frame;
  };
  // A rate of 0 and equal start and end times make a target without timing.
  const TestFrame target = timed(0, 5, 5);
  // At 99, 99 the overlay misses the 2 by 2 target, yet its timing is taken. The second draw hits
  // but finds timing in place and must not replace it.
  ASSERT_OK(Draw(target, timed(50, 10, 20), 99, 99));
  ASSERT_OK(Draw(target, timed(30, 70, 80)));
  EXPECT_EQ(target.VideoProps().dblRate, 50);
  EXPECT_EQ(target.Info().time.rtEndTime, 20);
}

// The gain is the visible share of the target times the opacity. A 4 by 4 overlay on 8 by 8 covers
// a quarter: 4000 * 0.75 + 8000 * 0.25 = 5000. At x = -2 only an eighth is covered and opacity 7
// counts as 1, giving 4500. Without symmetric gain the target keeps its level: 4000 + 2000 = 6000.
// A gain of -6.0206 dB is one half.
TEST_F(MaskedOverlay, AudioIsAsLoudAsTheOverlayIsLargeAndOpaque) {
  struct Case {
    std::u16string_view props;
    int32_t flags;
    double x, opacity;
    int sample;  // Of a target at 4000 and an overlay at 8000.
  };
  const Case cases[] = {
      {u"", 0, 0, 1, 5000},
      {u"", 0, 0, 0.5, 4500},
      {u"", 0, -2, 7, 4500},
      {u"", 0, 8, 1, 4000},
      {u"symmetric_gain=false", 0, 0, 1, 6000},
      {u"audio_gain=-6.0206 video=false", 0, 0, 1, 6000},
      {u"audio_gain=+0", 0, 0, 1, 5000},
      {u"audio=false", 0, 0, 1, 4000},
      {u"", 0x2000, 0, 1, 4000},
      {u"audio=true", 0x2000, 0, 1, 5000},
      {u"async=true", 0, 0, 1, 5000},
  };
  const auto sounding = [&](int size, int16_t sample) {
    const TestFrame frame = Make(eQFCC_RGB32, size, size);
    const Q_AUD_PROPS props = AudioProps(1);
    Require(frame.qv->QVAudioSet(&props, sizeof sample, ToAddress(&sample)));
    return frame;
  };
  for (const Case& c : cases) {
    const TestFrame target = sounding(8, 4000);
    const OverlayPosition position = {c.x, 0, 0, 0, 0};
    // The overlay is a temporary, so an asynchronous draw has to keep what it needs of it alive.
    ASSERT_OK(target.qv->QVOverlayAt(sounding(4, 8000).qv.Get(), nullptr, &position, c.flags,
                                     c.opacity, Bstr(c.props), nullptr));
    // The sample may be read only after the asynchronous work has ended.
    Require(target.qv->QVWaitAsync());
    EXPECT_NEAR(*FromAddress<int16_t>(target.Info().audio), c.sample, 16) << &c - cases;
  }
}

}  // namespace
}  // namespace verdiq
