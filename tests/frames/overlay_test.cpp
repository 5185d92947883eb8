// FrameOverlay, and what it has in common with QVOverlay.
#include <climits>
#include <thread>

#include "overlay_frames.h"
#include "pixels/pixel_format.h"
#include "support/system.h"

namespace verdiq {
namespace {

// One pair of formats and the entry point to draw through, so the same expectations can be held
// against both calls.
struct Route {
  eQFCC overlay;
  eQFCC target;
  bool masked;  // QVOverlay rather than FrameOverlay.

  std::string Name() const {
    return FormatName(overlay) + " on " + FormatName(target) + (masked ? ", QVOverlay" : "");
  }
  // RGB on RGB must match exactly. With YUV on either side, conversion rounds, so channels may be
  // off by up to 6.
  int Tolerance() const { return IsRGBPixelFormat(overlay) && IsRGBPixelFormat(target) ? 0 : 6; }

  // `masked` only picks the call: the mask itself is null here, so both calls have the same
  // picture to draw. The result is passed on unchecked because some tests expect a failure or
  // S_FALSE.
  HRESULT Draw(const TestFrame& on, const TestFrame& frame, int x, int y, double opacity) const {
    return masked ? on.qv->QVOverlay(frame.qv.Get(), nullptr, x, y, opacity, nullptr, nullptr)
                  : on->FrameOverlay(frame.Get(), x, y, opacity, nullptr);
  }
};

// A pair listed here must be one that its call can draw, as several tests run through the whole
// table and demand success. Pairs that are refused belong in the cases of
// ATargetWithoutAMixerGetsAFailureAndStaysAsItWas.
constexpr Route kRoutes[] = {
    {eQFCC_ARGB32, eQFCC_ARGB32, false}, {eQFCC_ARGB32, eQFCC_RGB32, false},
    {eQFCC_ARGB32, eQFCC_YUY2, false},   {eQFCC_ARGB32, eQFCC_HDYC, false},
    {eQFCC_ARGB32, eQFCC_RGB24, false},  {eQFCC_RGB32, eQFCC_RGB32, false},
    {eQFCC_RGB32, eQFCC_ARGB32, false},  {eQFCC_RGB24, eQFCC_RGB24, false},
    {eQFCC_UYVY, eQFCC_RGB32, false},    {eQFCC_RGB24, eQFCC_YVYU, false},
    {eQFCC_NV12, eQFCC_UYVY, false},     {eQFCC_ARGB32, eQFCC_ARGB32, true},
    {eQFCC_ARGB32, eQFCC_RGB32, true},   {eQFCC_ARGB32, eQFCC_UYVY, true},
    {eQFCC_RGB32, eQFCC_RGB32, true},    {eQFCC_YUY2, eQFCC_RGB32, true},
    {eQFCC_RGB24, eQFCC_YUY2, true},     {eQFCC_UYVY, eQFCC_UYVY, true},
};

using Overlay = OverlayFrames;

// A negative height reverses the row order, so the four combinations cover equal and opposite
// orders. On the 60 x 24 target the 44 x 14 overlay fits whole at 6,3. At -10,-5 it keeps its last
// 34 columns and 9 rows, at 30,17 its first 30 columns and 7 rows, and at -4,20 it is cut on the
// left and at the bottom. The columns are all even, so no pair of YUV pixels is split.
TEST_F(Overlay, IsUprightAndInPlaceWhateverTheRowOrdersAndTheClipping) {
  const Painter ramps = Ramps(44, 14);
  const std::pair<int, int> positions[] = {{6, 3}, {-10, -5}, {30, 17}, {-4, 20}};
  for (const Route& route : kRoutes) {
    for (const int overlay_height : {14, -14}) {
      for (const int target_height : {24, -24}) {
        const TestFrame overlay = Make(route.overlay, 44, overlay_height, ramps);
        for (const auto& [x, y] : positions) {
          SCOPED_TRACE(testing::Message() << route.Name() << ", heights " << overlay_height << " "
                                          << target_height << ", at " << x << "," << y);
          // A new target for each position, or what was drawn at the last one would still show.
          const TestFrame target = Make(route.target, 60, target_height);
          // The expectation is read back from the overlay instead of taken from `ramps`, so what a
          // YUV overlay lost when it was made does not count as an error of the drawing.
          const ReferencePicture source = overlay.Picture();
          const Painter shown = [&](int column, int row) { return source.At(column, row); };
          ASSERT_OK(route.Draw(target, overlay, x, y, 1));
          ASSERT_TRUE(target.Picture().Shows(Placed(shown, 44, 14, x, y), route.Tolerance()));
        }
      }
    }
  }
}

TEST_F(Overlay, OpacityScalesTheOverlayAndIsClamped) {
  constexpr Rgba kAbove = {220, 180, 40};
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.Name());
    const TestFrame overlay = Make(route.overlay, 70, -2, Solid(kAbove));
    const auto drawn = [&](double opacity) {
      const TestFrame target = Make(route.target, 70, -2);
      EXPECT_OK(route.Draw(target, overlay, 0, 0, opacity));
      return target.Picture();
    };
    const std::vector<uint8_t> untouched = BytesOf(Make(route.target, 70, -2));
    // NaN counts as no opacity, like zero and below. The bytes are compared, not the shown colors,
    // so even a rewrite that only rounds differently would fail.
    for (const double none : {0.0, -3.0, std::nan("")}) EXPECT_EQ(drawn(none).bytes, untouched);
    for (const double more : {1.5, HUGE_VAL}) EXPECT_EQ(drawn(more).bytes, drawn(1).bytes);
    // A quarter of 220, 180, 40 over the backdrop gives 100, 112.5, 100. The half may go either
    // way, hence one more than the route's tolerance.
    EXPECT_TRUE(drawn(0.25).Shows(Solid(Mixed(kAbove, 0.25)), route.Tolerance() + 1));
  }
}

TEST_F(Overlay, AnArgbOverlayIsPremultiplied) {
  for (const Route& route : kRoutes) {
    if (route.overlay != eQFCC_ARGB32) continue;
    SCOPED_TRACE(route.Name());
    // An alpha of 51 is one fifth of 255. The overlay's colors are added as they are, so red
    // becomes 50 + 48 = 98; scaling them by alpha once more would give 10 + 48 = 58. The second
    // row, all zeros, must leave the backdrop alone.
    const TestFrame overlay = Make(eQFCC_ARGB32, 70, 2, [](int, int y) {
      return y == 0 ? Rgba{50, 40, 10, 51} : Rgba{0, 0, 0, 0};
    });
    const TestFrame target = Make(route.target, 70, -2);
    ASSERT_OK(route.Draw(target, overlay, 0, 0, 1));
    // Four fifths of the backdrop are 48, 72 and 96.
    const Painter expected = [](int, int y) { return y == 0 ? Rgba{98, 112, 106} : kBackdrop; };
    EXPECT_TRUE(target.Picture().Shows(expected, IsRgb32(route.target) ? 0 : 4));
  }
}

// The target keeps four fifths of its color and its alpha, 100 to 80 in both, and then the overlay
// is added: alpha ends as 80 + 51 = 131.
TEST_F(Overlay, AlphaAddsUpInAnArgbTarget) {
  const TestFrame target = Make(eQFCC_ARGB32, 3, 1, Solid({0, 100, 0, 100}));
  ASSERT_OK(target->FrameOverlay(Make(eQFCC_ARGB32, 3, 1, Solid({51, 0, 0, 51})).Get(), 0, 0, 1,
                                 nullptr));
  EXPECT_TRUE(target.Picture().Shows(Solid({51, 80, 0, 131}), 0));
}

// The first four positions put the 4 x 2 overlay right against an edge of the 8 x 4 target, where
// an error of one would draw a row or column. The extreme ones overflow an int if position and
// size are simply added or the position is negated.
TEST_F(Overlay, MissingTheTargetChangesNothing) {
  const std::pair<int, int> positions[] = {
      {8, 0},       {0, 4},       {-4, 0},      {0, -2},
      {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, 0}, {INT_MIN, INT_MIN}};
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.Name());
    // Tells which result a miss gives: FrameOverlay returns S_FALSE unless an ARGB32 overlay goes
    // on a target other than RGB24, while QVOverlay returns S_OK.
    const bool premultiplied = route.overlay == eQFCC_ARGB32 && route.target != eQFCC_RGB24;
    const TestFrame overlay = Make(route.overlay, 4, 2, Solid({255, 255, 255}));
    const TestFrame target = Make(route.target, 8, 4);
    const std::vector<uint8_t> before = BytesOf(target);
    for (const auto& [x, y] : positions) {
      EXPECT_RESULT(route.Draw(target, overlay, x, y, 1),
                    route.masked || premultiplied ? S_OK : S_FALSE);
    }
    EXPECT_EQ(BytesOf(target), before);
  }
}

// Two neighboring UYVY pixels share their chroma, so drawing from an odd column would tint the
// pixel to its left. The 7 columns at 3 would cover 3 to 9; column 3 is left out and 4 to 9 are
// drawn, which is the 6 wide picture at 4.
TEST_F(Overlay, AnOddColumnNeverSplitsAPair) {
  for (const bool masked : {false, true}) {
    const Route route = {eQFCC_ARGB32, eQFCC_UYVY, masked};
    const Painter red = Solid({200, 20, 20});
    const TestFrame target = Make(eQFCC_UYVY, 16, 2);
    ASSERT_OK(route.Draw(target, Make(eQFCC_ARGB32, 7, 2, red), 3, 0, 1));
    EXPECT_TRUE(target.Picture().Shows(Placed(red, 6, 2, 4, 0), route.Tolerance()));
  }
}

TEST_F(Overlay, ATargetWithoutAMixerGetsAFailureAndStaysAsItWas) {
  // The result depends on the call as well as on the formats: ARGB32 on RGB24 is refused by
  // QVOverlay here but is among the routes that FrameOverlay can draw.
  const std::pair<Route, HRESULT> cases[] = {
      {{eQFCC_ARGB32, eQFCC_I420, false}, kNoConverter},
      {{eQFCC_ARGB32, eQFCC_YVYU, false}, kNoConverter},
      {{eQFCC_ARGB32, eQFCC_v210, false}, E_FAIL},
      {{eQFCC_UYVY, eQFCC_NV12, false}, kCannotMix},
      {{eQFCC_v210, eQFCC_v210, false}, kCannotMix},
      {{eQFCC_RGB32, eQFCC_r210, false}, kCannotMix},
      {{eQFCC_ARGB32, eQFCC_RGB24, true}, E_INVALIDARG},
      {{eQFCC_YVYU, eQFCC_YVYU, true}, E_INVALIDARG},
      {{eQFCC_I420, eQFCC_I420, true}, E_INVALIDARG},
      {{eQFCC_I420, eQFCC_UYVY, true}, kNoConverter},
  };
  for (const auto& [route, failure] : cases) {
    SCOPED_TRACE(route.Name());
    const TestFrame target = Make(route.target, 12, 4);
    const std::vector<uint8_t> before = BytesOf(target);
    EXPECT_RESULT(route.Draw(target, Make(route.overlay, 6, 2, Ramps(6, 2)), 0, 0, 1), failure);
    EXPECT_EQ(BytesOf(target), before);
  }

  // Made as UYVY and then relabeled: both formats take 16 bits a pixel, so the buffer still fits
  // the size and only the format can be the reason for the failure.
  const TestFrame rgb565 = Make(eQFCC_UYVY, 12, 4);
  Q_VID_PROPS props = rgb565.VideoProps();
  props.fccType = kFccRgb565;
  rgb565.SetVideoProps(props);
  EXPECT_RESULT(rgb565->FrameOverlay(rgb565.Get(), 2, 0, 1, nullptr), kCannotMix);
}

TEST_F(Overlay, FramesThatAreNotWhatTheyClaimAreRefused) {
  const TestFrame sound = Make(eQFCC_ARGB32, 8, 4);
  const TestFrame empty = MakeEmptyFrame(*factory_);
  EXPECT_RESULT(sound->FrameOverlay(nullptr, 0, 0, 1, nullptr), E_NOINTERFACE);
  // An empty frame gives different errors as target and as overlay in FrameOverlay. QVOverlay
  // accepts it in either place as nothing to do, and refuses only the missing overlay.
  EXPECT_RESULT(empty->FrameOverlay(sound.Get(), 0, 0, 1, nullptr), kEmpty);
  EXPECT_RESULT(sound->FrameOverlay(empty.Get(), 0, 0, 1, nullptr), E_POINTER);
  EXPECT_RESULT(Draw(sound, TestFrame()), E_INVALIDARG);
  EXPECT_OK(Draw(sound, empty));
  EXPECT_OK(Draw(empty, sound));

  Q_VID_PROPS props = sound.VideoProps();
  const FencedMemory memory(1);
  ComPtr<IQVFrame> unmapped;
  // The 128 bytes are right for 8 x 4 pixels of 4 bytes, so comparing sizes finds nothing wrong.
  // Only touching the memory does, and that has to come back as a result and not end the process.
  Require(Query<IQVFactory>(factory_)->QVCreateFromBuffer(&props, 128, ToAddress(memory.Fence()),
                                                          nullptr, unmapped.Put()));
  const TestFrame too_small = Make(eQFCC_ARGB32, 8, 4);
  // The opposite case: the memory is there, but the properties claim 4000 rows over a buffer made
  // for 4.
  props.nHeight = 4000;
  too_small.SetVideoProps(props);
  for (const bool masked : {false, true}) {
    const Route route = {eQFCC_ARGB32, eQFCC_ARGB32, masked};
    EXPECT_RESULT(route.Draw(sound, unmapped, 0, 0, 1), kMemoryFault);
    EXPECT_RESULT(route.Draw(unmapped, sound, 0, 0, 1), kMemoryFault);
    EXPECT_RESULT(route.Draw(sound, too_small, 0, 0, 1), kInvalidMedia);
    EXPECT_RESULT(route.Draw(too_small, sound, 0, 0, 1), kInvalidMedia);
  }
}

// Source and target overlap, so copying straight from the top left would read pixels that are
// already replaced. Pixel 6,4 must show what was at 3,2, not what was at 0,0.
TEST_F(Overlay, AFrameOnItselfShowsItsPictureFromBefore) {
  const Painter ramps = Ramps(40, 12);
  for (const Route& route : kRoutes) {
    if (route.overlay != route.target || !IsRGBPixelFormat(route.target)) continue;
    SCOPED_TRACE(route.Name());
    const TestFrame frame = Make(route.target, 40, -12, ramps);
    ASSERT_OK(route.Draw(frame, frame, 3, 2, 1));
    const Painter shifted = [&](int x, int y) {
      return x >= 3 && y >= 2 ? ramps(x - 3, y - 2) : ramps(x, y);
    };
    EXPECT_TRUE(frame.Picture().Shows(shifted, 0));
  }
}

// Each reads the other's top left quarter and writes its own bottom right one.
TEST_F(Overlay, TwoFramesCanBeDrawnOnEachOtherAtOnce) {
  constexpr Rgba kOther = {200, 10, 10};
  const TestFrame a = Make(eQFCC_ARGB32, 32, -16);
  const TestFrame b = Make(eQFCC_ARGB32, 32, -16, Solid(kOther));
  // The threads name the two frames in opposite order, so locking the target and then the overlay
  // could leave each waiting for the other. The top left quarters are not written, so the final
  // pictures do not depend on how the calls interleave.
  const auto draw_often = [](const TestFrame& target, const TestFrame& overlay) {
    for (int i = 0; i < 200; ++i) {
      EXPECT_OK(target->FrameOverlay(overlay.Get(), 16, 8, 1, nullptr));
      EXPECT_OK(Draw(target, overlay, 16, 8));
      EXPECT_OK(Draw(target, overlay, 16, 8, 1, {}, u"async=true"));
    }
  };
  std::thread other([&] { draw_often(b, a); });
  draw_often(a, b);
  other.join();
  EXPECT_TRUE(a.Picture().Shows(Placed(Solid(kOther), 16, 8, 16, 8), 0));
  EXPECT_EQ(b.Picture().At(31, 15).g, kBackdrop.g);
}

}  // namespace
}  // namespace verdiq
