/*
 * Keys made-up pictures and compares the result byte for byte with the plain arithmetic of the
 * reference keyer. Scene draws the picture, DefaultKey and AddSpill fill the record, and
 * ExpectReference works out the expected picture once before it runs the pool at each supported
 * CPU level. Keying happens in place, so each run starts from a fresh copy of the scene. The
 * KeyingEngine tests go through the thread pool, whose output is premultiplied; the PictureKeyer
 * tests call CK_GetAlphaKeyEx3 with a scratch of their own and choose the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <utility>

#include "keying/keying_thread_pool.h"
#include "keying/picture_keyer.h"
#include "keying/reference_keyer.h"
#include "pixels/convert_pixels.h"
#include "pixels/video_props.h"
#include "support/check.h"
#include "support/kernel_checker.h"

namespace verdiq {
namespace {

using reference::Picture;
using reference::Pixel;

// The bytes stand in the order blue, green, red, alpha.
constexpr Pixel kGreen = {60, 190, 50, 255};
constexpr Pixel kBlue = {200, 80, 40, 255};
constexpr Pixel kSkin = {120, 150, 210, 255};
constexpr Pixel kGreenish = {75, 170, 70, 255};

// A noisy screen, and a subject at its right that fades into it and carries strands of it. The
// pictures come with an alpha of their own, which keying must not keep.
Picture Scene(int width, int height, Pixel screen = kGreen) {
  // The seed depends on the size alone, so a second call with the same arguments gives the same
  // picture. Tests rely on this to get an untouched original back.
  std::mt19937 random(width * 1000 + height);
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double edge = 0.35 * width + 9 * std::sin(y * 0.21);
      // Strands are two pixels wide, come every 23 columns and shift by two columns a row. In the
      // top sixth they run on to the right border; below that they end 30 columns past the edge.
      const bool strand = (x + 2 * y) % 23 < 2 && (y < height / 6 || x < edge + 30);
      // The ramp runs from pure screen 2.8 columns before the edge to full subject 11.2 columns
      // after it. At a width of 330 the edge swings by 9 around column 115.5.
      const double subject =
          strand && x > edge - 20 ? 0.3 : std::clamp((x - edge) / 14 + 0.2, 0.0, 1.0);
      for (int i = 0; i < 3; ++i) {
        // Noise of -5 to 5 cannot leave the byte range, since the colours in use lie between 40
        // and 210.
        picture.At(x, y)[i] = std::lerp(screen[i], kSkin[i], subject) + random() % 11 - 5;
      }
      picture.At(x, y)[3] = random();
    }
  }
  return picture;
}

// The first component goes into the low byte of nValue, and for an RGB key that is red, hence the
// swap. kGreen becomes 0x3CBE32. The default radii are 16, 20 and 28, again from the low byte up.
SINGLE_KEY KeyFor(eCK_Type type, Pixel colour, int32_t radii = 0x1C1410) {
  if (type == eCKT_RGB) std::swap(colour[0], colour[2]);
  if (type == eCKT_HLS) colour = reference::ToHls(colour);
  if (type == eCKT_YUV) colour = reference::ToYuv(colour);
  SINGLE_KEY key = {};
  key.nValue = colour[0] | colour[1] << 8 | colour[2] << 16;
  key.nDelta = radii;
  key.nSmoothRange = 26;
  return key;
}

CHROMA_KEY_RAW DefaultKey(eCK_Type type = eCKT_HLS, Pixel screen = kGreen) {
  CHROMA_KEY_RAW key = {};
  key.eType = type;
  key.nKeysUsed = 1;
  key.arrKeys[0] = KeyFor(type, screen);
  // A matte under 102 turns to 0 and one over 230 to 255. Edge smoothing of 3 then means two
  // rounds of choking and one last blur.
  key.nMinTransparent = 102;
  key.nMaxTransparent = 230;
  key.nEdgesSmooth = 3;
  return key;
}

// Writes to the first key alone, so keys added later have no cancel values unless a test sets
// them. It must follow DefaultKey, which fills that key from scratch.
void AddSpill(CHROMA_KEY_RAW& key, int mode) {
  key.bColorCancel = mode;
  key.arrKeys[0].nCancelRange = 30;
  key.arrKeys[0].nCancelPower = 77;
  key.arrKeys[0].nCancelChroma = -40;
  key.arrKeys[0].nCancelLuma = -13;
}

Q_VID_PROPS PropsOf(const Picture& picture, int fields = 1) {
  Q_VID_PROPS props = {};
  props.fccType = eQFCC_ARGB32;
  // A negative height says that the top row comes first in memory.
  props.nWidth = picture.width;
  props.nHeight = -picture.height;
  props.nRowBytes = 4 * picture.width;
  props.eInterlace = fields == 2 ? eQI_Field1First : eQI_Progressive;
  return props;
}

uint8_t* BytesOf(Picture& picture) { return reinterpret_cast<uint8_t*>(picture.cells.data()); }

// Stops at the first pixel that differs and reports its place and both values. Both pictures must
// be of the same size, as the comparison is bounded by the actual one alone.
testing::AssertionResult SamePictures(const Picture& actual, const Picture& expected) {
  const auto [got, wanted] =
      std::mismatch(actual.cells.begin(), actual.cells.end(), expected.cells.begin());
  if (got == actual.cells.end()) return testing::AssertionSuccess();
  const auto at = got - actual.cells.begin();
  return testing::AssertionFailure()
         << "at " << at % actual.width << ", " << at / actual.width << ": "
         << testing::PrintToString(*got) << " instead of " << testing::PrintToString(*wanted);
}

// One pool for a whole test, so that scratch left by other sizes and keys is part of it.
class KeyingEngine : public testing::Test {
 protected:
  HRESULT Process(Picture& picture, const CHROMA_KEY_RAW& key, int threads, int fields = 1) {
    pool_.SetThreadCount(threads);
    return pool_.Process(BytesOf(picture), PropsOf(picture, fields), key);
  }

  void ExpectReference(const Picture& scene, const CHROMA_KEY_RAW& key, int threads = 1,
                       int fields = 1) {
    const Picture expected = Premultiplied(Keyed(scene, key, fields));
    for (const CpuLevel level : SupportedCpuLevels()) {
      const ScopedCpuLevel active(level);
      Picture picture = scene;
      // S_FALSE passes here as well as S_OK; the pixels decide.
      EXPECT_TRUE(SUCCEEDED(Process(picture, key, threads, fields)));
      EXPECT_TRUE(SamePictures(picture, expected))
          << CpuLevelName(level) << ", " << scene.width << " x " << scene.height << ", " << threads
          << " threads, " << fields << " fields";
    }
  }

  KeyingThreadPool pool_{6};
};

TEST_F(KeyingEngine, ClearsTheScreenKeepsTheSubjectAndSoftensBetween) {
  for (const eCK_Type type : {eCKT_RGB, eCKT_HLS, eCKT_YUV}) {
    Picture picture = Scene(330, 107);
    ASSERT_OK(Process(picture, DefaultKey(type), 2));
    // Column 20 lies well left of the edge and is pure screen. Premultiplying by an alpha of 0
    // clears its colour too.
    EXPECT_EQ(picture.At(20, 80), Pixel{});
    EXPECT_EQ(picture.At(300, 80)[3], 253);  // Each of the two rounds takes 1 off.
    // Noise accounts for 5, and premultiplying by 253 takes less than 2 more off 210.
    EXPECT_NEAR(picture.At(300, 80)[2], kSkin[2], 7);
    EXPECT_GT(std::count_if(picture.cells.begin(), picture.cells.end(),
                            [](Pixel p) { return p[3] > 20 && p[3] < 230; }),
              300);
  }
}

TEST_F(KeyingEngine, EqualsTheReferenceInEachModelAndSpillMode) {
  for (const eCK_Type type : {eCKT_RGB, eCKT_HLS, eCKT_YUV}) {
    // Mode 2 runs on both screens because the reference corrects a green screen with other
    // arithmetic than a blue one.
    for (const auto& [mode, screen] :
         {std::pair{0, kGreen}, {1, kGreen}, {2, kGreen}, {2, kBlue}}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", spill mode " << mode);
      CHROMA_KEY_RAW key = DefaultKey(type, screen);
      AddSpill(key, mode);
      ExpectReference(Scene(150, 45, screen), key);
      // The odd width leaves a last column without a partner in the YUY2 pairs that spill
      // correction works on.
      ExpectReference(Scene(75, 38, screen), key, 3);
    }
  }
}

TEST_F(KeyingEngine, FollowsEveryFieldOfTheRecord) {
  using Record = CHROMA_KEY_RAW;
  // Returns the new key so that a case can go on to set its other fields.
  const auto add = [](Record& key, Pixel colour, int32_t radii) -> SINGLE_KEY& {
    return key.arrKeys[key.nKeysUsed++] = KeyFor(key.eType, colour, radii);
  };
  const std::pair<const char*, std::function<void(Record&)>> kCases[] = {
      {"no clamps", [](Record& k) { k.nMinTransparent = 0, k.nMaxTransparent = 255; }},
      {"crossed clamps", [](Record& k) { k.nMinTransparent = 200, k.nMaxTransparent = 50; }},
      {"crossed clamps and a reverse key",
       [&](Record& k) {
         // The lower clamp acts first and the upper one on its result, so crossed clamps leave
         // just 0 and 255: 150 falls to 0, while 210 passes the first, exceeds 50 and becomes 255.
         k.nMinTransparent = 200, k.nMaxTransparent = 50;
         add(k, kBlue, 0x010101).nReverseKey = 1;
       }},
      {"hard key", [](Record& k) { k.arrKeys[0].nSmoothRange = 0; }},
      {"floors",
       [&](Record& k) { k.arrKeys[0].nAlpha = 40, add(k, kSkin, 0x040404).nAlpha = 120; }},
      {"reverse keys",
       [&](Record& k) {
         add(k, kGreenish, 0x060606).nReverseKey = 1;
         add(k, kGreen, 0x010101).nReverseKey = 7;
         // This must change nothing: a reverse key takes no floor from nAlpha, short of the 255
         // that turns it off.
         k.arrKeys[2].nAlpha = 90;
       }},
      {"keys that are off", [&](Record& k) { add(k, kSkin, 0), add(k, kSkin, 9).nAlpha = 255; }},
      {"more than sixteen keys",
       [&](Record& k) {
         while (k.nKeysUsed < kMaxKeys)
           add(k, {static_cast<uint8_t>(100 + 2 * k.nKeysUsed), 150, 200}, 0x020202);
         // The reference cuts the count to 16, so the engine must not read past the array either.
         k.nKeysUsed = 99;
       }},
      {"inverted", [](Record& k) { k.nInverseKey = 1; }},
      {"inverted without edges", [](Record& k) { k.nInverseKey = 1, k.nEdgesSmooth = 0; }},
      {"negative edges", [](Record& k) { k.nEdgesSmooth = -4; }},
      {"plain spill weights", [](Record& k) { AddSpill(k, 2), k.nInverseKey = 2; }},
      {"spill alone", [](Record& k) { AddSpill(k, -1), k.arrKeys[0].nAlpha = 255; }},
      {"two spill keys",
       [&](Record& k) { AddSpill(k, 1), add(k, kSkin, 0x080808).nCancelAlpha = 1; }},
      {"idle key, coefficients", [&](Record& k) { AddSpill(k, 1), add(k, kSkin, 0x080808); }},
      {"idle key, green mode", [&](Record& k) { AddSpill(k, 2), add(k, kSkin, 0x080808); }},
      {"spill on without a spill key", [](Record& k) { k.bColorCancel = 2; }},
  };
  for (const auto& [name, change] : kCases) {
    SCOPED_TRACE(name);
    Record key = DefaultKey(eCKT_RGB);
    change(key);
    ExpectReference(Scene(130, 24), key);
    // Two fields on two threads let every case also meet a seam between threads.
    ExpectReference(Scene(130, 24), key, 2, 2);
  }
}

// Large enough for several strips, and for flat tiles both on the border and away from it.
TEST_F(KeyingEngine, StripsAndFlatTilesLeaveNoSeams) {
  CHROMA_KEY_RAW key = DefaultKey(eCKT_RGB);
  // One edge step is the last blur alone; 3 and 6 put two and up to five rounds of choking before
  // it.
  for (const int edges : {1, 3, 6}) {
    key.nEdgesSmooth = edges;
    ExpectReference(Scene(385, 129), key);
    ExpectReference(Scene(385, 129), key, 3);
  }
  key.nEdgesSmooth = 2;
  // A floor of 110 lies above the lower clamp of 102, so the screen enters the edge pass at 110
  // instead of 0 and its flat tiles are partly transparent.
  key.arrKeys[0].nAlpha = 110;
  AddSpill(key, 1);
  ExpectReference(Scene(386, 149), key, 1, 2);
  ExpectReference(Scene(386, 129), key, 3, 2);
}

// Spill weights too spread across the rows that other threads key. Without an edge pass, only the
// spill holds rows back at a seam.
TEST_F(KeyingEngine, EveryThreadCountGivesTheSameBytes) {
  const Picture scene = Scene(140, 131);
  for (const auto& [spill, edges] : {std::pair{0, 3}, {1, 3}, {2, 3}, {1, 0}, {2, 0}}) {
    CHROMA_KEY_RAW key = DefaultKey();
    key.nEdgesSmooth = edges;
    if (spill) AddSpill(key, spill);
    for (const int fields : {1, 2}) {
      const Picture expected = Premultiplied(Keyed(scene, key, fields));
      // The counts start below and end above what the pool can use, and these must give the same
      // bytes too.
      for (int threads = -1; threads <= 17; ++threads) {
        Picture picture = scene;
        ASSERT_OK(Process(picture, key, threads, fields));
        EXPECT_TRUE(SamePictures(picture, expected))
            << threads << " threads, spill " << spill << ", edges " << edges << ", " << fields
            << " fields";
      }
    }
  }
  // The loop last asked for 17 threads. That 16 now answers S_FALSE, while 15 does not, tells that
  // 17 was taken as 16.
  EXPECT_RESULT(pool_.SetThreadCount(16), S_FALSE);
  EXPECT_OK(pool_.SetThreadCount(15));
}

TEST_F(KeyingEngine, KeysEveryRowAndColumnOfTinyAndOddPictures) {
  CHROMA_KEY_RAW key = DefaultKey();
  AddSpill(key, 1);
  for (const int width : {1, 2, 3, 19}) {
    for (const int height : {1, 2, 3, 7, 9, 11}) {
      for (const int fields : {1, 2}) {
        // The edge pass needs a pixel with neighbours on all sides, thus 3 columns and 3 rows in
        // each field. With two fields, 7 rows are enough, as the smaller field has 3.
        key.nEdgesSmooth = width >= 3 && height / fields >= 3 ? 3 : 0;
        for (const int threads : {1, 4})
          ExpectReference(Scene(width, height), key, threads, fields);
      }
    }
  }
}

TEST_F(KeyingEngine, SpillLeavesTheLoneLastColumnItsColour) {
  CHROMA_KEY_RAW key = DefaultKey();
  AddSpill(key, 1);
  key.nEdgesSmooth = 0;
  // Spill weights exist for whole pairs alone: 71 columns give 35, which cover columns 0 to 69 and
  // leave column 70 as it was. The tolerance of 2 is for the way to YUY2 and back.
  for (const int width : {1, 71}) {
    Picture picture(width, 5, kSkin);
    ASSERT_OK(Process(picture, key, 1));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(picture.At(width - 1, 2)[i], kSkin[i], 2);
  }
}

TEST_F(KeyingEngine, ExtremeValuesNeitherOverflowNorHang) {
  // The value 300 no longer fits a byte, 70000 no longer fits 16 bits, and the two ends overflow
  // 32 bits at the next negation or sum.
  for (const int32_t value : {INT_MIN, -70000, 300, 70000, INT_MAX}) {
    SCOPED_TRACE(value);
    // One pair for each way of correcting spill: coefficients, a green screen and another screen.
    for (const auto& [mode, screen] : {std::pair{1, kGreen}, {2, kGreen}, {2, kBlue}}) {
      for (const auto field :
           {&SINGLE_KEY::nSmoothRange, &SINGLE_KEY::nAlpha, &SINGLE_KEY::nCancelRange,
            &SINGLE_KEY::nCancelPower, &SINGLE_KEY::nCancelChroma, &SINGLE_KEY::nCancelLuma}) {
        CHROMA_KEY_RAW key = DefaultKey(eCKT_RGB, screen);
        AddSpill(key, mode);
        key.arrKeys[0].*field = value;
        ExpectReference(Scene(66, 4, screen), key);
      }
    }
    for (const auto field : {&CHROMA_KEY_RAW::nMinTransparent, &CHROMA_KEY_RAW::nMaxTransparent,
                             &CHROMA_KEY_RAW::nEdgesSmooth}) {
      CHROMA_KEY_RAW key = DefaultKey(eCKT_RGB);
      key.*field = value;
      ExpectReference(Scene(66, 7), key, 2);
    }
  }
}

TEST_F(KeyingEngine, EndlessChokingEndsWhereTheMatteComesToRest) {
  CHROMA_KEY_RAW key = DefaultKey();
  // A round takes 1 off a flat area, so the matte settles after a few hundred rounds. The engine
  // must notice that and stop, as INT_MAX rounds would not end in useful time.
  key.nEdgesSmooth = INT_MAX;
  ExpectReference(Picture(20, 12, kSkin), key);
}

TEST_F(KeyingEngine, RefusesAnEdgePassWithoutAnInteriorAndWritesNothing) {
  for (const int threads : {1, 3}) {
    // Too narrow, too low, and 5 rows in two fields, of which the second has just 2.
    for (const auto& [width, height, fields] : {std::array{2, 9, 1}, {9, 2, 1}, {9, 5, 2}}) {
      Picture picture = Scene(width, height);
      EXPECT_RESULT(Process(picture, DefaultKey(), threads, fields), kTooSmallForEdgePass);
      EXPECT_TRUE(SamePictures(picture, Scene(width, height)));
    }
  }
  EXPECT_RESULT(pool_.Process(nullptr, {}, DefaultKey()), E_POINTER);
}

TEST_F(KeyingEngine, SaysWhenThereIsNothingToKey) {
  const Picture scene = Scene(40, 9);
  // These types do no keying at all: the picture stays as it is and is not even premultiplied.
  for (const eCK_Type type : {eCKT_Alpha, eCKT_None, eCKT_Auto, eCK_Type{77}}) {
    Picture picture = scene;
    EXPECT_RESULT(Process(picture, DefaultKey(type), 1), S_FALSE);
    EXPECT_TRUE(SamePictures(picture, scene));
  }
  // Without keys the result depends on the thread count. One thread keeps the scene's own alpha
  // and multiplies it in, while two replace it with the matte of an empty key list, which starts
  // at 255 and still goes through the edge pass.
  CHROMA_KEY_RAW keyless = DefaultKey();
  keyless.nKeysUsed = -3;
  Picture alone = scene;
  EXPECT_RESULT(Process(alone, keyless, 1), S_FALSE);
  EXPECT_TRUE(SamePictures(alone, Premultiplied(scene)));
  Picture banded = scene;
  EXPECT_RESULT(Process(banded, keyless, 2), S_FALSE);
  EXPECT_TRUE(SamePictures(banded, Premultiplied(Keyed(scene, keyless, 1))));
}

TEST_F(KeyingEngine, KeysABottomUpCutAndNothingAroundIt) {
  CHROMA_KEY_RAW key = DefaultKey();
  AddSpill(key, 1);
  // With an odd number of rows, counting from the bottom gives the same two fields as counting
  // from the top, so the reference can work in memory order.
  const Picture scene = Scene(71, 21);
  for (const int threads : {1, 4}) {
    const Picture keyed = Premultiplied(Keyed(scene, key, 2));
    // The frame around the cut is plain opaque green, which would turn transparent if keying
    // strayed into it.
    Picture frame(80, 25, kGreen);
    Picture expected = frame;
    for (int y = 0; y < scene.height; ++y) {
      std::copy_n(&scene.At(0, y), scene.width, &frame.At(3, y + 2));
      std::copy_n(&keyed.At(0, y), scene.width, &expected.At(3, y + 2));
    }
    Q_VID_PROPS cut = PropsOf(scene, 2);
    cut.nHeight = scene.height;
    // The step from row to row is that of the whole frame, 80 pixels, though the cut is 71 wide.
    cut.nRowBytes = 4 * frame.width;
    pool_.SetThreadCount(threads);
    ASSERT_OK(pool_.Process(frame.At(3, 2).data(), cut, key));
    EXPECT_TRUE(SamePictures(frame, expected));
  }
}

TEST(PictureKeyer, DeliversTheMatteAsTheOutputSays) {
  const Picture scene = Scene(70, 13);
  CHROMA_KEY_RAW key = DefaultKey();
  // The props say progressive, so it is this flag that makes the keyer work in two fields, as the
  // expected picture does.
  key.nInterlacedVideo = 1;
  const Picture keyed = Keyed(scene, key, 2);
  // RGB32 has no alpha to fill, so kAlphaIfAny leaves that picture alone, while kMerged writes the
  // keyed pixels even there. The separate matte is the same in all four cases.
  const std::tuple<eQFCC, KeyOutput, Picture> kCases[] = {
      {eQFCC_RGB32, KeyOutput::kAlphaIfAny, scene},
      {eQFCC_ARGB32, KeyOutput::kAlphaIfAny, keyed},
      {eQFCC_RGB32, KeyOutput::kMerged, keyed},
      {eQFCC_ARGB32, KeyOutput::kPremultiplied, Premultiplied(keyed)}};
  KeyScratch scratch;
  for (const auto& [format, output, expected] : kCases) {
    Picture picture = scene;
    Q_VID_PROPS props = PropsOf(scene);
    props.fccType = format;
    props.nHeight = scene.height;
    std::vector<uint8_t> matte(scene.cells.size());
    ASSERT_OK(CK_GetAlphaKeyEx3(BytesOf(picture), matte.data(), props, key, output, scratch));
    EXPECT_TRUE(SamePictures(picture, expected));
    EXPECT_TRUE(std::equal(matte.begin(), matte.end(), keyed.cells.begin(),
                           [](uint8_t alpha, Pixel p) { return alpha == p[3]; }));
  }
}

TEST(PictureKeyer, PremultipliesAPreviewThatHasNothingToKey) {
  Picture picture = Scene(70, 5);
  KeyScratch scratch;
  // S_FALSE reports that nothing was keyed, yet the picture is still multiplied by its own alpha.
  EXPECT_RESULT(CK_GetAlphaKeyEx3(BytesOf(picture), nullptr, PropsOf(picture), CHROMA_KEY_RAW{},
                                  KeyOutput::kPremultiplied, scratch),
                S_FALSE);
  EXPECT_TRUE(SamePictures(picture, Premultiplied(Scene(70, 5))));
}

TEST(PictureKeyer, KeysOtherPackedFormatsByTheirRgbColours) {
  CHROMA_KEY_RAW key = DefaultKey();
  AddSpill(key, 1);
  KeyScratch scratch;
  for (const eQFCC format : {eQFCC_RGB24, eQFCC_UYVY, eQFCC_HDYC, eQFCC_YUY2}) {
    Picture rgb = Scene(72, 12);
    const Q_VID_PROPS props = VidPropsInFormat(PropsOf(rgb), format);
    std::vector<uint8_t> packed(VideoBufferSize(props));
    ASSERT_OK(ConvertPixels(BytesOf(rgb), packed.data(), PropsOf(rgb), props));
    // The way there and back leaves the colours that the packed format can hold, and the reference
    // has to key those and not the original scene.
    ASSERT_OK(ConvertPixels(packed.data(), BytesOf(rgb), props, PropsOf(rgb)));
    const Picture keyed = Keyed(rgb, key, 1);

    std::vector<uint8_t> matte(rgb.cells.size());
    ASSERT_OK(
        CK_GetAlphaKeyEx3(packed.data(), matte.data(), props, key, KeyOutput::kMerged, scratch));
    ASSERT_OK(ConvertPixels(packed.data(), BytesOf(rgb), props, PropsOf(rgb)));
    // These formats carry no alpha, so the key can be compared through the separate matte alone.
    for (size_t i = 0; i < matte.size(); ++i) ASSERT_EQ(matte[i], keyed.cells[i][3]) << i;
    EXPECT_LT(rgb.At(2, 6)[1], kGreen[1] - 20) << "the screen has lost its green";
  }
  Picture planar = Scene(8, 8);
  EXPECT_RESULT(
      CK_GetAlphaKeyEx3(BytesOf(planar), nullptr, VidPropsInFormat(PropsOf(planar), eQFCC_I420),
                        key, KeyOutput::kMerged, scratch),
      kNoConverter);
}

}  // namespace
}  // namespace verdiq
