// Finding and editing a key through the built module.
#include <cmath>
#include <functional>
#include <thread>

#include "server/test_host.h"
#include "support/stub_frame.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// The mean of each of the default edge pass's two rounds truncates 255 by one.
constexpr int kSolid = 253;
constexpr Rgba kBlue = {30, 60, 210};

// Green above red, with blue at the right.
Rgba Patches(int x, int y) { return x >= 48 ? kBlue : y < 16 ? kGreen : kRed; }

// Holds a keyer, the key object opened from it and the last preview. Most tests call Open, make
// edits that write their preview to shown_, and then read the record with Key() and the picture
// with Shown(). An edit that is passed null for its preview leaves shown_ as it was, so Shown()
// would then give an older picture.
class KeyObjectTest : public HostTest {
 protected:
  // Without a background, so that a preview is the keyed sample.
  void Open(const TestFrame& sample) { editor_ = keyer_.Edit(sample, u"background=none"); }

  CHROMA_KEY_RAW Key() const {
    CHROMA_KEY_RAW key{};
    Require(editor_->KeyRawGet(&key, nullptr));
    return key;
  }
  double Slider(eCK_Adjust which) const {
    // Begins at -1, so a call that succeeds without writing a value shows up as -1.
    double value = -1;
    Require(editor_->KeyAdjustGet(which, &value));
    return value;
  }
  ReferencePicture Shown() const { return TestFrame(shown_).Picture(); }

  TestKeyer keyer_;
  ComPtr<IQKey> editor_;
  ComPtr<IUnknown> shown_;
};

// The share of the pixels of a rectangle that have the given alpha.
double ShareWithAlpha(const ReferencePicture& picture, const RECT& area, int alpha) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += picture.At(x, y).a == alpha;
  }
  return static_cast<double>(count) / ((area.right - area.left) * (area.bottom - area.top));
}

// Byte k of a range's value and of its radius.
std::pair<int, int> Channel(const SINGLE_KEY& range, int k) {
  return {range.nValue >> (8 * k) & 0xFF, range.nDelta >> (8 * k) & 0xFF};
}

TEST_F(KeyObjectTest, DetectionClearsAnUnevenScreenInEachModelAndKeepsTheSubject) {
  // A type name that is not known is expected to give HLS, so the second case covers both the
  // fallback and that model.
  const std::pair<const char16_t*, eCK_Type> models[] = {
      {u"type=rgb", eCKT_RGB}, {u"type=unknown", eCKT_HLS}, {u"type=YUV", eCKT_YUV}};
  for (const scene::Colour& screen : {scene::kGreenScreen, scene::kBlueScreen}) {
    const TestFrame scene = Scene(screen);
    for (const auto& [options, type] : models) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", screen green " << screen[1]);
      Open(scene);
      ASSERT_OK(editor_->KeyDetect(Bstr(options), shown_.Put()));
      // The key found on the editor is handed to the keyer, and the checks below read the keyer's
      // output. This tests the key as a host uses it, and not the preview alone.
      ASSERT_OK(keyer_.keyer->KeySet(editor_.Get()));
      EXPECT_EQ(keyer_.Key().eType, type);
      const ReferencePicture keyed = keyer_.Keyed(scene).Picture();
      // The two outer strips are screen, on the left and on the right where the light differs. One
      // pixel in a hundred may miss, which leaves room for noise.
      EXPECT_GT(ShareWithAlpha(keyed, {0, 0, 55, kSceneHeight}, 0), 0.99);
      EXPECT_GT(ShareWithAlpha(keyed, {330, 0, kSceneWidth, kSceneHeight}, 0), 0.99);
      EXPECT_GT(ShareWithAlpha(keyed, {175, 50, 210, 95}, kSolid), 0.99);    // The face.
      EXPECT_GT(ShareWithAlpha(keyed, {130, 165, 250, 210}, kSolid), 0.99);  // The body.
    }
  }
}

// Detection merges the many blocks of a screen that light makes uneven. The blocks of a navy shirt
// pass for a blue screen's, but lie too far from the green range to join it while its merges do not
// widen it.
TEST_F(KeyObjectTest, DetectionOnAnUnevenlyLitScreenKeepsANavySubject) {
  constexpr int kWidth = 480, kHeight = 270;
  // Comes to x from 144 to 335 and y from 121 down to the last row.
  const RECT shirt = {kWidth * 3 / 10, kHeight * 45 / 100, kWidth * 7 / 10, kHeight};
  // A hash of the position gives -4 to 4, the same in each run. The arithmetic is unsigned, so its
  // overflow wraps and is well defined. The three channels of a pixel get the same offset.
  const auto noise = [](int x, int y) {
    uint32_t bits = x * 7919u + y * 104729u;
    bits = (bits ^ bits >> 15) * 0x2C1B3C6Du;
    return static_cast<int>((bits ^ bits >> 12) % 9) - 4;
  };
  const TestFrame scene = Paint(
      [&](int x, int y) {
        const bool on_shirt = x >= shirt.left && x < shirt.right && y >= shirt.top;
        // Folds in the shirt; the screen lit more brightly from the right.
        const double light =
            on_shirt ? 0.85 + 0.2 * std::sin(x / 23.0 + y / 51.0) : 0.9 + 0.2 * x / kWidth;
        const Rgba colour = on_shirt ? Rgba{40, 60, 120} : Rgba{50, 180, 70};
        const auto lit = [&](int channel) {
          return std::clamp(static_cast<int>(channel * light) + noise(x, y), 0, 255);
        };
        return Rgba{lit(colour.r), lit(colour.g), lit(colour.b)};
      },
      kWidth, -kHeight);
  // The negative height above stores the rows from the top down.
  Open(scene);
  ASSERT_OK(editor_->KeyDetect(Bstr(u"show_blocks=false"), shown_.Put()));
  // With no type given the key is HLS, and byte 0 is the hue with 255 for the full circle. The
  // screen colour 50, 180, 70 has a hue near 129 degrees and the shirt's 40, 60, 120 has 225, so
  // the bounds below tell the two apart.
  const int hue_degrees = (Key().arrKeys[0].nValue & 0xFF) * 360 / 255;
  EXPECT_GE(hue_degrees, 95);
  EXPECT_LE(hue_degrees, 155);
  const ReferencePicture keyed = Shown();
  // The checks keep some pixels away from the shirt's outline, where the edge pass mixes alpha
  // from both sides.
  EXPECT_GT(ShareWithAlpha(keyed, {0, 0, shirt.left - 4, kHeight}, 0), 0.99);
  EXPECT_GT(ShareWithAlpha(keyed, {shirt.right + 4, 0, kWidth, kHeight}, 0), 0.99);
  EXPECT_EQ(
      ShareWithAlpha(keyed, {shirt.left + 8, shirt.top + 8, shirt.right - 8, kHeight - 2}, kSolid),
      1.0);
}

TEST_F(KeyObjectTest, TheBlockMapBrightensTheBlocksTakenAndTheKeyHasTheDefaults) {
  // Four blocks each way on 64 x 32 pixels are 16 x 8 each, so the patch borders at x = 48 and y =
  // 16 fall on block borders and no block has two colours.
  Open(Paint(Patches, 64, 32));
  ASSERT_OK(editor_->KeyDetect(Bstr(u"type=RGB blocks=4 max_keys=4 key_diff=0.9"), shown_.Put()));
  // A block that was taken is raised by 64 in each channel and held at 255: green 40, 200, 60
  // becomes 104, 255, 124. The red blocks were not taken and keep their colour.
  EXPECT_TRUE(Shown().Shows(
      [](int x, int y) {
        return x >= 48 ? Rgba{94, 124, 255} : y < 16 ? Rgba{104, 255, 124} : kRed;
      },
      0));
  // The values are the patches' own colours with blue in the high byte: 0x3CC828 is green 40, 200,
  // 60 and 0xD23C1E is kBlue. Each block has a single colour, so the radii stay at 1. The whole
  // record is compared as bytes, so the unused ranges have to be zero.
  const CHROMA_KEY_RAW expected = {eCKT_RGB,
                                   2,
                                   {{0x3CC828, 0x01010101, 26, 0, 0, 0, 0, 0, 0, 0},
                                    {0xD23C1E, 0x01010101, 26, 0, 0, 0, 0, 0, 0, 0}},
                                   102,
                                   230,
                                   3,
                                   0,
                                   0,
                                   0};
  EXPECT_EQ(RecordBytes(Key()), RecordBytes(expected));

  // At the default distance the second screen is turned down.
  ASSERT_OK(editor_->KeyDetect(Bstr(u"type=RGB blocks=4 max_keys=4"), shown_.Put()));
  EXPECT_EQ(Key().nKeysUsed, 1);
}

TEST_F(KeyObjectTest, DetectionWithoutAScreenOrAGridLeavesTheKey) {
  keyer_.SetKey(KeyFor(kGreen));
  // A grid of 0 blocks comes from the keyer's setting, so detection without options is refused.
  // The next call names its own grid and gets past that, but no block reaches its threshold.
  keyer_.Set(u"detect.blocks", u"0");
  Open(Paint(Solid(kRed)));
  const auto before = RecordBytes(Key());
  EXPECT_RESULT(editor_->KeyDetect(nullptr, shown_.Put()), E_INVALIDARG);
  EXPECT_OK(editor_->KeyDetect(Bstr(u"blocks=4 threshold=2147483647"), shown_.Put()));
  EXPECT_EQ(RecordBytes(Key()), before);

  // Only the second call was a step, back to the key that the object was opened with.
  ASSERT_OK(editor_->KeyStepBack(2, shown_.Put()));
  EXPECT_EQ(RecordBytes(Key()), before);
  // A grid far finer than the picture has to be accepted and must not overflow.
  EXPECT_OK(editor_->KeyDetect(Bstr(u"blocks=2147483647"), shown_.Put()));
}

TEST_F(KeyObjectTest, PointsCountFromTheTopInEachModel) {
  for (const char16_t* options : {u"type=RGB", u"type=HLS", u"type=YUV"}) {
    // The sign of the height says whether rows are stored from the top or from the bottom. The
    // same coordinates must reach the same patch in both, or the point at the top left would pick
    // red instead of green.
    for (const int height : {-32, 32}) {
      Open(Paint(Patches, 64, height));
      // Coordinates outside the picture are moved to its nearest pixel: -5, -5 is the top left
      // corner, and 999, 0 below is the top right one, which is blue.
      EXPECT_OK(editor_->KeyAddPoint(-5, -5, Bstr(options), shown_.Put()));
      EXPECT_EQ(Shown().At(8, 4).a, 0);
      EXPECT_EQ(Shown().At(8, 28).a, kSolid);
      // The pixel is clear already, and the call says so with S_FALSE.
      EXPECT_RESULT(editor_->KeyAddPoint(3, 3, nullptr, shown_.Put()), S_FALSE);

      EXPECT_OK(editor_->KeyAddPoint(999, 0, Bstr(u"force_point=true"), shown_.Put()));
      EXPECT_OK(editor_->KeyExcludePoint(3, 3, Bstr(u"max_keys=2"), shown_.Put()));
      // Green, blue and the excluded colour. The limit of 2 is met by the ranges that clear, and
      // the excluding one comes on top of it.
      EXPECT_EQ(Key().nKeysUsed, 3);
      // The green range is still in the key, so an excluding range wins over one that clears the
      // same colour.
      EXPECT_EQ(Shown().At(8, 4).a, kSolid);
      EXPECT_EQ(Shown().At(56, 4).a, 0);
    }
  }
}

TEST_F(KeyObjectTest, APointMergesWhatDetectionFoundUnlessItIsGivenRoom) {
  // Detection leaves a green and a blue range, and the point is red. Without options all three
  // colours end in one range, so even the two that were found are merged; a forced point leaves
  // two; with room for three each keeps its own.
  const std::pair<const char16_t*, int> cases[] = {
      {u"", 1}, {u"force_point=true", 2}, {u"max_keys=3", 3}};
  for (const auto& [options, keys] : cases) {
    Open(Paint(Patches));
    ASSERT_OK(editor_->KeyDetect(Bstr(u"type=RGB blocks=4 max_keys=4 key_diff=0"), shown_.Put()));
    ASSERT_EQ(Key().nKeysUsed, 2);
    ASSERT_OK(editor_->KeyAddPoint(0, 31, Bstr(options), shown_.Put()));
    EXPECT_EQ(Key().nKeysUsed, keys);
  }
}

// A point merged into a range of the key makes it the smallest box that holds both, whatever weight
// either has: the range's own colour stays clear. The ellipsoid inside that box misses its far
// corners, so a colour far off on a diagonal is cleared by a range of its own.
TEST_F(KeyObjectTest, APointMergedIntoTheKeyKeepsWhatTheKeyCleared) {
  const Rgba kept = {0x40, 0xA0, 0x30};
  Open(Paint([&](int x, int) { return x < 32 ? kept : kRed; }));
  CHROMA_KEY_RAW key = KeyFor(kept);
  // A radius of 24 in each channel around the kept colour.
  key.arrKeys[0].nDelta = 0x181818;
  ASSERT_OK(editor_->KeyRawSet(&key, nullptr));
  // KeyRawSet gives no preview, so one has to be fetched before Shown() can be read.
  ASSERT_OK(editor_->KeyFrameGet(shown_.Put(), nullptr));
  ASSERT_EQ(Shown().At(8, 8).a, 0);
  ASSERT_OK(editor_->KeyAddPoint(48, 8, Bstr(u"type=RGB"), shown_.Put()));
  // Only the old colour is checked after this merge: the red at x = 48 may lie in a corner of the
  // box that the ellipsoid leaves out.
  EXPECT_EQ(Key().nKeysUsed, 1);
  EXPECT_EQ(Shown().At(8, 8).a, 0);
  // Returns to the raw key, so that the second attempt starts from the same single range.
  ASSERT_OK(editor_->KeyStepBack(1, shown_.Put()));
  ASSERT_OK(editor_->KeyAddPoint(48, 8, Bstr(u"type=RGB max_keys=2"), shown_.Put()));
  EXPECT_EQ(Key().nKeysUsed, 2);
  EXPECT_EQ(Shown().At(8, 8).a, 0);
  EXPECT_EQ(Shown().At(48, 8).a, 0);

  // After detection, a point on the screen where it is darkest.
  const TestFrame scene = Scene();
  Open(scene);
  ASSERT_OK(editor_->KeyDetect(Bstr(u"show_blocks=false"), shown_.Put()));
  const ReferencePicture plate = scene.Picture();
  int darkest_x = 0, darkest_y = 0;
  for (int y = 0; y < kSceneHeight; ++y) {
    for (int x = 0; x < 55; ++x) {
      // Searches the left strip of screen, by green alone. The comparison is strict, so the first
      // of equally dark pixels is kept.
      if (plate.At(x, y).g < plate.At(darkest_x, darkest_y).g) darkest_x = x, darkest_y = y;
    }
  }
  ASSERT_OK(editor_->KeyAddPoint(darkest_x, darkest_y, nullptr, shown_.Put()));
  EXPECT_EQ(Key().nKeysUsed, 1);
  const ReferencePicture edited = Shown();
  EXPECT_EQ(edited.At(darkest_x, darkest_y).a, 0);
  // Detection alone is held to 0.99 elsewhere; with the darkest point merged in, no pixel of the
  // two strips may be left, and the subject must still be whole.
  EXPECT_EQ(ShareWithAlpha(edited, {0, 0, 55, kSceneHeight}, 0), 1.0);
  EXPECT_EQ(ShareWithAlpha(edited, {330, 0, kSceneWidth, kSceneHeight}, 0), 1.0);
  EXPECT_GT(ShareWithAlpha(edited, {175, 50, 210, 95}, kSolid), 0.99);    // The face.
  EXPECT_GT(ShareWithAlpha(edited, {130, 165, 250, 210}, kSolid), 0.99);  // The body.
}

// Each point of a ramp of greens, merged into the one range: it reaches every point, and in red and
// blue, where all the points agree, it stays as narrow as one point.
TEST_F(KeyObjectTest, PointsMergedOneByOneWidenTheRangeOnlyWhereTheyDiffer) {
  constexpr int kPointRadius = 10;
  constexpr int kRedOfPoints = 40, kBlueOfPoints = 60;
  // Runs from 120 at x = 0 to 240 at x = 30, the last point added, so with the radius the range
  // has to reach from 110 to 250, which still fits a byte.
  const auto ramp = [](int x) { return 120 + 4 * x; };
  // Below the ramp a subject whose red alone sets it apart.
  Open(Paint(
      [&](int x, int y) {
        // The subject has the ramp's blue and a green from its middle. Its red is 90 where the
        // points' range ends at 50, so it would be cleared if each merge widened the range in red
        // too.
        return y < 8 ? Rgba{kRedOfPoints, ramp(x), kBlueOfPoints} : Rgba{90, 180, kBlueOfPoints};
      },
      32, 24));
  std::vector<int> greens;
  for (int x = 0; x <= 30; x += 3) {
    ASSERT_OK(editor_->KeyAddPoint(x, 0, Bstr(u"type=RGB max_keys=1"), shown_.Put()));
    greens.push_back(ramp(x));
  }
  const SINGLE_KEY range = Key().arrKeys[0];
  ASSERT_EQ(Key().nKeysUsed, 1);
  EXPECT_EQ(Channel(range, 0), std::pair(kRedOfPoints, kPointRadius));
  EXPECT_EQ(Channel(range, 2), std::pair(kBlueOfPoints, kPointRadius));
  const auto [green, radius] = Channel(range, 1);
  // The centre and the radius are rounded, so the test asks for the reach and not for exact
  // numbers. A centre of 180 with a radius of 70 would meet both bounds.
  EXPECT_LE(green - radius, greens.front() - kPointRadius);
  EXPECT_GE(green + radius, greens.back() + kPointRadius);

  const ReferencePicture shown = Shown();
  for (const int x : {0, 15, 30}) EXPECT_EQ(shown.At(x, 2).a, 0) << x;
  EXPECT_EQ(ShareWithAlpha(shown, {2, 14, 30, 22}, kSolid), 1.0);
}

TEST_F(KeyObjectTest, ARectangleAddsAllItsColoursAsOneStep) {
  const auto shaded = [](int x, int y) {
    // Red runs from 20 to 80 down the patch and green from 120 to 214 across it, so no single
    // point stands for all of it.
    return x < 48 && y < 16 ? Rgba{20 + 4 * y, 120 + 2 * x, 60} : Patches(x, y);
  };
  for (const char16_t* options : {u"", u"max_keys=1"}) {
    Open(Paint(shaded));
    // With smoothing at 0 there is no edge pass to lose anything, so solid pixels are 255 here and
    // not kSolid, and the patch can be checked up to its border.
    ASSERT_OK(editor_->KeyAdjustSet(eCKA_Smooth, 0, shown_.Put()));
    ASSERT_OK(editor_->KeyAddPoint(56, 4, nullptr, shown_.Put()));
    // The corners are given bottom right first and have to be put in order by the call.
    ASSERT_OK(editor_->KeyAddRect(48, 16, 0, 0, Bstr(options), shown_.Put()));
    EXPECT_EQ(ShareWithAlpha(Shown(), {0, 0, 64, 16}, 0), 1.0);
    EXPECT_EQ(Shown().At(8, 28).a, 255);
    // One undo takes out the whole rectangle, however many colours it added, and leaves the blue
    // point that came before it.
    ASSERT_OK(editor_->KeyStepBack(1, shown_.Put()));
    EXPECT_EQ(Shown().At(24, 8).a, 255);
    EXPECT_EQ(Shown().At(56, 4).a, 0);
  }
}

TEST_F(KeyObjectTest, SlidersMoveTheRecordAndBack) {
  Open(Paint(Patches));
  ASSERT_OK(editor_->KeyAddPoint(0, 0, nullptr, shown_.Put()));
  ASSERT_OK(editor_->KeyAdjustSet(eCKA_Power_B_S_V, 1, shown_.Put()));
  ASSERT_OK(editor_->KeyAdjustSet(eCKA_Power, 0.5, shown_.Put()));
  EXPECT_EQ(Key().arrKeys[0].nDelta, 0x0A2A1F1F);  // 10 + 32, and twice 10 + 21.
  // Each radius is 10 again although eCKA_Power_B_S_V still stands at 1. That slider works only
  // together with eCKA_Power, and the radii are worked out from those the point gave, not from the
  // ones last moved.
  ASSERT_OK(editor_->KeyAdjustSet(eCKA_Power, 0, shown_.Put()));
  EXPECT_EQ(Key().arrKeys[0].nDelta, 0x0A0A0A0A);

  ASSERT_OK(editor_->KeyAdjustSet(eCKA_Colors, 0.4, shown_.Put()));
  // 0.4 of 255.
  EXPECT_EQ(Key().arrKeys[0].nCancelRange, 102);
  EXPECT_EQ(Key().arrKeys[0].nCancelLuma, -5);
  // A huge finite value is taken, while one that is no number is refused and leaves the slider at
  // 0.4.
  EXPECT_OK(editor_->KeyAdjustSet(eCKA_Smooth, 1e300, shown_.Put()));
  EXPECT_RESULT(editor_->KeyAdjustSet(eCKA_Colors, NAN, shown_.Put()), E_INVALIDARG);
  EXPECT_EQ(Slider(eCKA_Colors), 0.4);
  EXPECT_EQ(Slider(eCKA_KeyType), -1);
}

TEST_F(KeyObjectTest, ATransparencySliderPastItsEndActsAsItsEnd) {
  struct Case {
    eCK_Adjust slider;
    double end;
    std::vector<double> past;
  };
  const Case cases[] = {{eCKA_MinTransparent, 1.0, {1.05, 1.5, 2.0, 1e300}},
                        {eCKA_MinTransparent, 0.0, {-0.05, -1.0, -1e300}},
                        {eCKA_MaxTransparent, 0.0, {-0.05, -1.0, -1e300}},
                        {eCKA_MaxTransparent, 1.0, {1.05, 2.0, 1e300}}};
  const TestFrame scene = Scene();
  for (const auto& [slider, end, past] : cases) {
    Open(scene);
    ASSERT_OK(editor_->KeyDetect(Bstr(u"show_blocks=false"), nullptr));
    // The other clamp out of the way, so that this one alone decides.
    const bool is_min = slider == eCKA_MinTransparent;
    ASSERT_OK(editor_->KeyAdjustSet(is_min ? eCKA_MaxTransparent : eCKA_MinTransparent,
                                    is_min ? 1.0 : 0.0, nullptr));
    // The record and the picture at the end of the range are the reference for the values past it.
    ASSERT_OK(editor_->KeyAdjustSet(slider, end, shown_.Put()));
    const CHROMA_KEY_RAW at_end = Key();
    const std::vector<uint8_t> matte = Shown().bytes;
    for (const double value : past) {
      SCOPED_TRACE(testing::Message() << slider << " at " << value);
      ASSERT_OK(editor_->KeyAdjustSet(slider, value, shown_.Put()));
      // The slider gives back the value it was set to, even 1e300; it is the record made from it
      // that stops at the end.
      EXPECT_EQ(Slider(slider), value);
      EXPECT_EQ(Key().nMinTransparent, at_end.nMinTransparent);
      EXPECT_EQ(Key().nMaxTransparent, at_end.nMaxTransparent);
      EXPECT_TRUE(Shown().bytes == matte);
    }
  }
}

TEST_F(KeyObjectTest, ARunOfEditsIsUndoneToItsStartAndRedoneToItsEnd) {
  Open(Paint(Patches));
  // A new object has nothing to redo.
  EXPECT_RESULT(editor_->KeyStepFwd(1, shown_.Put()), E_UNEXPECTED);
  // states[0] is the key at the start and states[n] the key after edit n, so four edits give
  // indexes 0 to 4 and the history can be checked by position.
  std::vector<std::vector<uint8_t>> states = {RecordBytes(Key())};
  const auto record = [&](HRESULT result) {
    EXPECT_OK(result);
    states.push_back(RecordBytes(Key()));
  };
  record(editor_->KeyDetect(Bstr(u"blocks=4"), shown_.Put()));
  record(editor_->KeyExcludePoint(0, 31, nullptr, shown_.Put()));
  record(editor_->KeyAdjustSet(eCKA_Power, 0.3, shown_.Put()));
  record(editor_->KeyReset(shown_.Put()));
  EXPECT_EQ(states.back(), RecordBytes(CHROMA_KEY_RAW{}));

  for (int state = 3; state >= 0; --state) {
    ASSERT_OK(editor_->KeyStepBack(1, shown_.Put()));
    EXPECT_EQ(RecordBytes(Key()), states[state]);
  }
  ASSERT_OK(editor_->KeyStepFwd(2, shown_.Put()));
  EXPECT_EQ(RecordBytes(Key()), states[2]);
  // Two steps remain, and a larger count stops at the last.
  ASSERT_OK(editor_->KeyStepFwd(INT32_MAX, shown_.Put()));
  EXPECT_EQ(RecordBytes(Key()), states[4]);

  // An edit after a step back ends what could have been redone.
  ASSERT_OK(editor_->KeyStepBack(2, shown_.Put()));
  ASSERT_OK(editor_->KeyAdjustSet(eCKA_Smooth, 0, shown_.Put()));
  EXPECT_RESULT(editor_->KeyStepFwd(1, shown_.Put()), E_UNEXPECTED);
  // A count of 0 goes back one step, as 1 does: the record is that of state 2 again, without the
  // slider's change.
  ASSERT_OK(editor_->KeyStepBack(0, shown_.Put()));
  EXPECT_EQ(RecordBytes(Key()), states[2]);
}

TEST_F(KeyObjectTest, TheKeyThatTheObjectIsGivenIsTheStartOfItsHistory) {
  // Loaded before Open, because the object takes its first key from the keyer. Its green of 170
  // with a radius of 48 reaches 218.
  keyer_.Load(
      u"<m_config type='2' keys='1'><key value='0x003CAA28' delta='0x00303030' smooth='26'/>"
      u"<adjust power='0.5' smooth='0.3'/></m_config>");
  Open(Paint(Patches));
  const std::vector<uint8_t> given = RecordBytes(Key());
  ASSERT_EQ(Key().nKeysUsed, 1);
  ASSERT_EQ(Slider(eCKA_Power), 0.5);

  // Nothing to undo is said as nothing to redo is, and neither changes the key.
  EXPECT_RESULT(editor_->KeyStepBack(1, shown_.Put()), E_UNEXPECTED);
  EXPECT_RESULT(editor_->KeyStepFwd(1, shown_.Put()), E_UNEXPECTED);
  EXPECT_EQ(RecordBytes(Key()), given);
  EXPECT_EQ(Slider(eCKA_Power), 0.5);

  // A key that the host sets afterwards is a step like any edit.
  CHROMA_KEY_RAW spill = Key();
  spill.bColorCancel = 1;
  ASSERT_OK(editor_->KeyRawSet(&spill, nullptr));
  ASSERT_OK(editor_->KeyStepBack(1, shown_.Put()));
  EXPECT_EQ(RecordBytes(Key()), given);

  ASSERT_OK(editor_->KeyAdjustSet(eCKA_Smooth, 0, shown_.Put()));
  // Far more than the one step there is; the history stops at the given key and does not go past
  // it to an empty one.
  ASSERT_OK(editor_->KeyStepBack(100000, shown_.Put()));
  EXPECT_EQ(RecordBytes(Key()), given);
  // The sliders are part of a step as well. With the record alone restored, this would still be 0.
  EXPECT_EQ(Slider(eCKA_Smooth), 0.3);
  EXPECT_RESULT(editor_->KeyStepBack(1, shown_.Put()), E_UNEXPECTED);

  // An edit after the undo builds on the given key, and the keyer gets both.
  ASSERT_OK(editor_->KeyAdjustSet(eCKA_MaxTransparent, 0.8, shown_.Put()));
  ASSERT_OK(keyer_.keyer->KeySet(editor_.Get()));
  const CHROMA_KEY_RAW taken = keyer_.Key();
  EXPECT_EQ(taken.nKeysUsed, 1);
  // The value from the configuration comes through unchanged, beside the smoothing of 3 from its
  // 0.3 and the new 0.8 * 255 = 204.
  EXPECT_EQ(static_cast<uint32_t>(taken.arrKeys[0].nValue), 0x003CAA28u);
  EXPECT_EQ(taken.nEdgesSmooth, 3);
  EXPECT_EQ(taken.nMaxTransparent, 204);
}

// Each edit as a host makes it, on a new object opened with the green key.
struct NamedEdit {
  const char* name;
  std::function<HRESULT(IQKey&, IUnknown**)> make;
};

// The points are chosen by patch: 2, 20 is red and not yet clear, 2, 2 is green and clear already,
// and 50, 4 is blue. The rectangle crosses all three patches.
const NamedEdit kEditsOfAPreview[] = {
    {"detect", [](IQKey& key, IUnknown** out) { return key.KeyDetect(Bstr(u"blocks=4"), out); }},
    {"detect without the map",
     [](IQKey& key, IUnknown** out) {
       return key.KeyDetect(Bstr(u"blocks=4 show_blocks=false"), out);
     }},
    {"add a point",
     [](IQKey& key, IUnknown** out) { return key.KeyAddPoint(2, 20, nullptr, out); }},
    {"add a matched point",
     [](IQKey& key, IUnknown** out) { return key.KeyAddPoint(2, 2, nullptr, out); }},
    {"exclude a point",
     [](IQKey& key, IUnknown** out) { return key.KeyExcludePoint(50, 4, nullptr, out); }},
    {"add a rectangle",
     [](IQKey& key, IUnknown** out) { return key.KeyAddRect(0, 0, 60, 30, nullptr, out); }},
    {"move a slider",
     [](IQKey& key, IUnknown** out) { return key.KeyAdjustSet(eCKA_Power, 0.2, out); }},
    {"reset", [](IQKey& key, IUnknown** out) { return key.KeyReset(out); }},
    {"undo",
     [](IQKey& key, IUnknown** out) {
       // A new object has nothing to undo, so a step is made first. Undoing it leaves the object
       // with the key it was given.
       Require(key.KeyAdjustSet(eCKA_Smooth, 0, nullptr));
       return key.KeyStepBack(1, out);
     }},
    {"redo",
     [](IQKey& key, IUnknown** out) {
       Require(key.KeyAdjustSet(eCKA_Smooth, 0, nullptr));
       Require(key.KeyStepBack(1, nullptr));
       return key.KeyStepFwd(1, out);
     }},
};

TEST_F(KeyObjectTest, AnEditWithoutAPlaceForItsPreviewIsMadeAsWithOne) {
  keyer_.SetKey(KeyFor(kGreen));
  for (const auto& [name, make] : kEditsOfAPreview) {
    SCOPED_TRACE(name);
    Open(Paint(Patches));
    const HRESULT shown = make(*editor_, shown_.Put());
    // SUCCEEDED and not S_OK alone, because the matched point answers S_FALSE. The exact result is
    // kept and expected again from the call without a preview.
    ASSERT_TRUE(SUCCEEDED(shown) && shown_);
    CHROMA_KEY_RAW with_preview{};
    CK_ADJUST adjust_with_preview{};
    Require(editor_->KeyRawGet(&with_preview, &adjust_with_preview));

    // A second new object with the same key, so that the two runs differ in nothing but the null
    // pointer.
    Open(Paint(Patches));
    const std::vector<uint8_t> given = RecordBytes(Key());
    EXPECT_RESULT(make(*editor_, nullptr), shown);
    CHROMA_KEY_RAW without{};
    CK_ADJUST adjust_without{};
    Require(editor_->KeyRawGet(&without, &adjust_without));
    EXPECT_EQ(RecordBytes(without), RecordBytes(with_preview));
    EXPECT_EQ(RecordBytes(adjust_without), RecordBytes(adjust_with_preview));
    // It is a step of the history as well: one undo brings back the key that was given.
    const bool is_step = name != std::string_view("undo");
    EXPECT_RESULT(editor_->KeyStepBack(1, nullptr), is_step ? S_OK : E_UNEXPECTED);
    EXPECT_EQ(RecordBytes(Key()), given);
  }
}

TEST_F(KeyObjectTest, TheHistoryKeeps512StepsAlsoOfTwoThreads) {
  // A picture of 8 x 4 pixels, since 600 previews are made from it.
  Open(Paint(Patches, 8, 4));
  const auto slide = [&](eCK_Adjust which) {
    // Each edit raises its slider by 1, so the sum of the two sliders is the number of edits made,
    // however the threads take turns. A lost edit would make the sum smaller.
    for (int step = 1; step <= 300; ++step) {
      ComPtr<IUnknown> preview;
      EXPECT_OK(editor_->KeyAdjustSet(which, step, preview.Put()));
    }
  };
  std::thread other(slide, eCKA_Power);
  slide(eCKA_Colors);
  other.join();
  EXPECT_EQ(Slider(eCKA_Power) + Slider(eCKA_Colors), 600);
  ASSERT_OK(editor_->KeyStepBack(INT32_MAX, shown_.Put()));
  // The oldest 88 edits have dropped out of the history, so undoing all that is left takes away
  // 512 and leaves a sum of 88.
  EXPECT_EQ(Slider(eCKA_Power) + Slider(eCKA_Colors), 600 - 512);
}

TEST_F(KeyObjectTest, PreviewsStayWholeWhileOtherThreadsEditAndSetTheFrames) {
  keyer_.SetKey(KeyFor(kGreen));
  const TestFrame sample = Paint(Patches);
  // Opened with a background, unlike Open, so that a preview is put together from both frames and
  // the key. One made from a half-finished change would differ from the picture taken below.
  editor_ = keyer_.Edit(sample, u"background=Blue");
  ComPtr<IUnknown> background;
  ASSERT_OK(editor_->KeyFrameGet(shown_.Put(), background.Put()));
  // Taken before the threads start, as the picture that each later preview is compared with byte
  // for byte.
  const std::vector<uint8_t> alone = Shown().bytes;

  // None of these changes what a preview shows.
  std::thread editing([&] {
    for (int i = 0; i < 100; ++i) {
      // Each thread has a pointer of its own; shown_ is shared and must not be written by several.
      ComPtr<IUnknown> preview;
      EXPECT_OK(editor_->KeyAdjustSet(eCKA_KeyType, 0, preview.Put()));
      EXPECT_TRUE(preview && TestFrame(preview).Picture().bytes == alone);
    }
  });
  std::thread setting([&] {
    for (int i = 0; i < 50; ++i) EXPECT_OK(editor_->KeyFrameSet(sample.Get(), background.Get()));
  });
  for (int i = 0; i < 100; ++i) {
    ComPtr<IUnknown> preview;
    // The checks in this loop must not return early, because leaving the function with a thread
    // not yet joined ends the process.
    EXPECT_OK(editor_->KeyFrameGet(preview.Put(), nullptr));
    EXPECT_TRUE(preview && TestFrame(preview).Picture().bytes == alone);
  }
  editing.join();
  setting.join();
}

TEST_F(KeyObjectTest, ARawKeyIsSortedAndEachRangeKeepsItsFloor) {
  // Made by the module's factory and not by a keyer, so the object has no sample. Setting and
  // reading a raw key needs none.
  editor_ = BuiltModule::Shared().Create<IQKey>(CLSID_QKey);
  CHROMA_KEY_RAW key = KeyFor(kRed);
  key.arrKeys[0].nReverseKey = 1;
  key.arrKeys[1] = KeyFor(kGreen).arrKeys[0];
  key.arrKeys[1].nAlpha = 90;
  key.nKeysUsed = 2;
  ASSERT_OK(editor_->KeyRawSet(&key, nullptr));
  // The range with nReverseKey set was given first and has moved behind the other. The alpha of 90
  // has to move with its range.
  EXPECT_EQ(Key().arrKeys[0].nValue, key.arrKeys[1].nValue);
  EXPECT_EQ(Key().arrKeys[0].nAlpha, 90);
  EXPECT_EQ(Key().arrKeys[1].nSmoothRange, 13);

  ASSERT_OK(keyer_.keyer->KeySet(editor_.Get()));
  EXPECT_EQ(keyer_.Key().nKeysUsed, 2);
  // Null takes the key away and leaves a record of zeros.
  ASSERT_OK(keyer_.keyer->KeySet(nullptr));
  EXPECT_EQ(RecordBytes(keyer_.Key()), RecordBytes(CHROMA_KEY_RAW{}));
}

TEST_F(KeyObjectTest, ARawKeyWithAnAdjustmentThatIsNoNumberChangesNothing) {
  editor_ = BuiltModule::Shared().Create<IQKey>(CLSID_QKey);
  const CHROMA_KEY_RAW key = KeyFor(kGreen);
  ASSERT_OK(editor_->KeyRawSet(&key, nullptr));
  CHROMA_KEY_RAW record{};
  CK_ADJUST adjust{};
  ASSERT_OK(editor_->KeyRawGet(&record, &adjust));
  // Treats CK_ADJUST as an array, which holds as long as all its members are doubles. A slider
  // added to it is then tested without a change here.
  constexpr size_t kFields = sizeof(CK_ADJUST) / sizeof(double);
  for (size_t field = 0; field < kFields; ++field) {
    for (const double value : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
      // All other sliders valid, and unlike the ones that are set.
      CK_ADJUST bad{};
      double* const fields = reinterpret_cast<double*>(&bad);
      // Since the valid sliders are 0.5, a call that stored some before it met the bad one would
      // show in the comparison below. The check has to be complete before anything is written.
      std::fill_n(fields, kFields, 0.5);
      fields[field] = value;
      EXPECT_RESULT(editor_->KeyRawSet(&key, &bad), E_INVALIDARG) << field << ", " << value;
      CHROMA_KEY_RAW now{};
      CK_ADJUST now_adjust{};
      ASSERT_OK(editor_->KeyRawGet(&now, &now_adjust));
      EXPECT_EQ(RecordBytes(now), RecordBytes(record));
      EXPECT_EQ(RecordBytes(now_adjust), RecordBytes(adjust));
    }
  }
  // The key goes through the keyer into saved text, where a bad number that had slipped in would
  // be spelled as one of these words.
  ASSERT_OK(keyer_.keyer->KeySet(editor_.Get()));
  const std::u16string saved = keyer_.Save();
  for (const std::u16string_view word : {u"nan", u"inf"}) {
    EXPECT_EQ(saved.find(word), std::u16string::npos) << std::string(word.begin(), word.end());
  }
}

TEST_F(KeyObjectTest, WithoutASampleEachEditSaysSoAndABadOneLeavesTheOld) {
  EXPECT_RESULT(keyer_.keyer->KeyGet(nullptr, editor_.Put(), nullptr), kNoFrame);
  editor_ = BuiltModule::Shared().Create<IQKey>(CLSID_QKey);
  // Detection answers with E_INVALIDARG where the edits below report the missing frame.
  EXPECT_RESULT(editor_->KeyDetect(nullptr, shown_.Put()), E_INVALIDARG);
  EXPECT_RESULT(editor_->KeyAddPoint(0, 0, nullptr, shown_.Put()), kNoFrame);
  EXPECT_RESULT(editor_->KeyAdjustSet(eCKA_Power, 1, shown_.Put()), kNoFrame);

  ASSERT_OK(editor_->KeyFrameSet(Paint(Patches).Get(), nullptr));
  // A key object is no frame, so the query for the frame interface fails. The stub is a frame
  // whose calls fail, and its own error has to come back.
  EXPECT_RESULT(editor_->KeyFrameSet(editor_.Get(), nullptr), E_NOINTERFACE);
  EXPECT_RESULT(editor_->KeyFrameSet(StubFrame::Make().Get(), nullptr), StubFrame::kFailure);
  ASSERT_OK(editor_->KeyFrameGet(shown_.Put(), nullptr));
  // The sample set before the two failed calls is still there. The object has no key and no
  // background, so its preview is the sample itself.
  EXPECT_TRUE(Shown().Shows(Patches, 0));
}

TEST_F(KeyObjectTest, PreviewsLieUprightOverEachKindOfBackground) {
  const TempFolder folder;
  const Rgba yellow = {250, 240, 10};
  // Both colours lie in the 16 rows that the green patch opens, yellow in the upper 8. A
  // background upside down would show blue alone there.
  const Painter two_tone = [&](int, int y) { return y < 8 ? yellow : kBlue; };
  ASSERT_OK(Paint(two_tone)->FrameVideoSaveToFile(Bstr(folder / u"back.png")));
  const Painter checker = [](int x, int y) {
    return (x / 20 + y / 20) % 2 ? Rgba{80, 80, 80} : Rgba{200, 200, 200};
  };
  const std::pair<std::u16string, Painter> cases[] = {
      {u"", checker},
      {u"background=Blue", Solid({0, 0, 255})},
      {u"background='" + folder / u"back.png" + u"'", two_tone}};

  keyer_.SetKey(KeyFor(kGreen));
  for (const int height : {-32, 32}) {
    keyer_.Keyed(Paint(Patches, 64, height));  // The last input is the sample, and gives the size.
    for (const auto& test_case : cases) {
      // An empty sample makes the keyer use its last input.
      ASSERT_OK(keyer_.Edit({}, test_case.first)->KeyFrameGet(shown_.Put(), nullptr));
      EXPECT_TRUE(Shown().Shows(
          [&](int x, int y) { return x < 48 && y < 16 ? test_case.second(x, y) : Patches(x, y); },
          1));
    }
  }
}

TEST_F(KeyObjectTest, ABackgroundTakesNoSizeFromPropsThatNoPictureBacks) {
  const TestFrame liar = Paint(Solid(kGreen), 8, 8);
  // Takes the frame's true description and changes only the size and the row length, so nothing
  // but the claim is wrong. The frame still has 8 x 8 pixels, while the claim would need
  // 432,000,000 bytes.
  Q_VID_PROPS claimed = liar.VideoProps();
  claimed.nWidth = 10800;
  claimed.nHeight = 10000;
  claimed.nRowBytes = 4 * claimed.nWidth;
  liar.SetVideoProps(claimed);
  ComPtr<IQFrame> refused;
  ASSERT_RESULT(keyer_.Receive(liar.Get(), &refused), kInvalidMedia);

  // The background is that of a keyer without an input, under a sample of its own.
  ComPtr<IUnknown> background;
  ASSERT_OK(keyer_.Edit(Paint(Patches))->KeyFrameGet(nullptr, background.Put()));
  ASSERT_TRUE(background);
  const Q_VID_PROPS props = TestFrame(background).VideoProps();
  EXPECT_EQ(props.nWidth, 1920);
  // The sign of the height tells only the order of the rows.
  EXPECT_EQ(std::abs(props.nHeight), 1080);
}

TEST_F(KeyObjectTest, APointAddedAfterADetectionThatFoundNothingJoinsTheKeyThatStayed) {
  // Large enough that each of the 48 x 48 blocks has pixels to test.
  const TestFrame red = Paint(Solid(kRed), 192, 96);
  for (const auto& [options, max_keys] : {std::pair(u"type=RGB", 1), {u"type=RGB max_keys=2", 2}}) {
    SCOPED_TRACE(max_keys);
    Open(red);
    // The green key has nothing to match in a red picture, so detection finds no screen, succeeds
    // and leaves the key.
    const CHROMA_KEY_RAW green = KeyFor(kGreen);
    ASSERT_OK(editor_->KeyRawSet(&green, nullptr));
    const CHROMA_KEY_RAW kept = Key();
    ASSERT_OK(editor_->KeyDetect(Bstr(u"type=RGB"), shown_.Put()));
    EXPECT_EQ(RecordBytes(Key()), RecordBytes(kept));

    ASSERT_OK(editor_->KeyAddPoint(0, 0, Bstr(options), shown_.Put()));
    const CHROMA_KEY_RAW key = Key();
    ASSERT_EQ(key.nKeysUsed, max_keys);
    if (max_keys == 2) {
      // With room for two ranges the green one must not be touched, in value or in radius.
      EXPECT_EQ(key.arrKeys[0].nValue, green.arrKeys[0].nValue);
      EXPECT_EQ(key.arrKeys[0].nDelta, green.arrKeys[0].nDelta);
      continue;
    }
    // One range: the point was merged into the green one, so it is as wide as both together.
    const int reds[] = {kRed.r, kRed.g, kRed.b};
    for (int k = 0; k < 3; ++k) {
      const auto [centre, radius] = Channel(green.arrKeys[0], k);
      // The width of the smallest interval that holds the green range and the red point. For
      // example, a centre of 200 with a radius of 20 and a point at 40 span 40 to 220, which is
      // 180, so the merged radius must be at least 90. Twice the radius is compared, which avoids
      // a division that rounds.
      const int reach = std::max(centre + radius, reds[k]) - std::min(centre - radius, reds[k]);
      EXPECT_GE(2 * Channel(key.arrKeys[0], k).second, reach) << k;
    }
  }
}

}  // namespace
}  // namespace verdiq
