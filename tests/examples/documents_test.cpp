// The code in the documents works.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/check.h"
#include "support/temp_folder.h"
#include "verdiq/verdiq.h"

namespace verdiq {
namespace {

namespace fs = std::filesystem;

// The samples are compiled into the body of this test, one after the other in a single scope. The
// key, record and preview checked at the end are variables that they declare.
TEST(Documents, TheHostingGuidesSamplesRunInOrder) {
  const TempFolder folder;
  const fs::path before = fs::current_path();
  // The samples name their files without a folder, so they run in a temporary one. The old
  // directory is restored before that folder goes out of scope.
  fs::current_path(folder.Path());
#include "guide_samples.inc"
  fs::current_path(before);

  EXPECT_NE(ReadFileText(folder / u"key.xml").find("<m_config"), std::string::npos);
  EXPECT_TRUE(preview);
  EXPECT_OK(key->KeyRawGet(&record, nullptr));
  EXPECT_EQ(record.bColorCancel, 1);
}

TEST(Documents, TheReadmeShowsTheMinimalHostAsItIsBuilt) {
  const fs::path root = VERDIQ_SOURCE_DIR;
  const std::string host = ReadFileText((root / "examples/minimal.cpp").u16string());
  // An empty text is found in any other, so a host file that could not be read would let the next
  // check pass.
  ASSERT_FALSE(host.empty());
  // The README has to quote the file to the letter, white space included.
  EXPECT_NE(ReadFileText((root / "README.md").u16string()).find(host), std::string::npos);
}

// An opaque ARGB32 pixel of a hue in degrees, and a lightness and saturation from 0 to 1.
uint32_t FromHls(double hue, double lightness, double saturation) {
  // Hue 120, lightness 0.5 and saturation 0.6 give a chroma of 0.6. For green, k is 0 and the
  // value 0.5 + 0.3 = 0.8, or 204; for red and blue it is 0.5 - 0.3 = 0.2, or 51. The pixel is
  // 0xFF33CC33.
  const double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
  const auto channel = [&](double offset) {
    // The hue must not be negative, since fmod keeps the sign.
    const double k = std::fmod(offset + hue / 30, 12);
    const double value = lightness - chroma / 2 * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    return static_cast<uint32_t>(std::lround(value * 255));
  };
  return 0xFF000000 | channel(0) << 16 | channel(8) << 8 | channel(4);
}

TEST(Documents, DetectionFindsTheScreensThatTheHostingGuideNames) {
  ComPtr<IQFrames_I> frames;
  ComPtr<IClassFactory> factory;
  ComPtr<IVerdiq> keyer;
  ASSERT_OK(CreateFrameFactory(frames.Put()));
  ASSERT_OK(DllGetClassObject(CLSID_Verdiq, IID_IClassFactory, factory.PutVoid()));
  ASSERT_OK(factory->CreateInstance(nullptr, IID_IVerdiq, keyer.PutVoid()));
  // Fills a small picture with one colour and tells whether detection used any key for it. Each
  // call has a frame and a key of its own, so no colour is judged by what an earlier one left
  // behind.
  const auto found = [&](double hue, double lightness) {
    // Declared before the frame, and so destroyed after it: the frame is given the address of
    // these pixels.
    std::vector<uint32_t> pixels(16 * 16, FromHls(hue, lightness, 0.6));
    Q_VID_PROPS video{};
    video.fccType = eQFCC_ARGB32;
    video.nWidth = 16;
    video.nHeight = -16;
    ComPtr<IQFrame> frame;
    ComPtr<IQKey> key;
    ComPtr<IUnknown> shown;
    CHROMA_KEY_RAW record{};
    EXPECT_OK(frames->FramesCreate(&video, ToAddress(pixels.data()), frame.Put(), nullptr));
    EXPECT_OK(keyer->KeyGet(frame.Get(), key.Put(), Bstr(u"background=none")));
    EXPECT_OK(key->KeyDetect(Bstr(u"blocks=4"), shown.Put()));
    EXPECT_OK(key->KeyRawGet(&record, nullptr));
    return record.nKeysUsed > 0;
  };
  // Green from 95 to 155 degrees, blue from 205 to 255; a degree is less than two levels of a
  // byte, so the edges themselves may fall either way.
  for (int hue = 0; hue < 360; ++hue) {
    const auto by_edge = [&](int edge) { return std::abs(hue - edge) <= 2; };
    // Leaves out 5 hues at each of the 4 edges, 93 to 97 for the first, and 340 remain to be
    // checked.
    if (by_edge(95) || by_edge(155) || by_edge(205) || by_edge(255)) continue;
    const bool screen = (hue > 95 && hue < 155) || (hue > 205 && hue < 255);
    EXPECT_EQ(found(hue, 0.5), screen) << hue << " degrees";
  }
  // A lightness from 10 % to 90 %.
  for (const auto& [lightness, screen] : {std::pair(0.08, false), std::pair(0.12, true),
                                          std::pair(0.88, true), std::pair(0.92, false)}) {
    // 125 and 230 degrees are the middles of the two ranges, so here only the lightness can
    // decide.
    EXPECT_EQ(found(125, lightness), screen) << "lightness " << lightness;
    EXPECT_EQ(found(230, lightness), screen) << "lightness " << lightness;
  }
}

// The table of bars in the reference, for each format of its rows.
TEST(Documents, BarsAreOpaqueOrTransparentAsTheReferenceSays) {
  // High quality begins at a scaling_quality of 10.
  enum Bar { kOpaque, kTransparent, kTransparentAtHighQuality };
  // `scaled` holds for a picture that has to shrink to fit between its bars, `own_size` for one
  // that keeps its size. The two can differ for the same source format.
  const struct {
    eQFCC source;
    Bar scaled, own_size;
  } kRows[] = {
      {eQFCC_RGB24, kTransparent, kOpaque},
      {eQFCC_RGB32, kTransparent, kOpaque},
      {eQFCC_ARGB32, kTransparent, kOpaque},
      {eQFCC_r210, kTransparent, kTransparent},
      {eQFCC_YUY2, kTransparentAtHighQuality, kOpaque},
      {eQFCC_UYVY, kTransparentAtHighQuality, kOpaque},
      {eQFCC_HDYC, kTransparentAtHighQuality, kOpaque},
      {eQFCC_v210, kTransparentAtHighQuality, kOpaque},
      {eQFCC_YVYU, kTransparentAtHighQuality, kTransparentAtHighQuality},
      {eQFCC_I420, kTransparentAtHighQuality, kTransparentAtHighQuality},
      {eQFCC_YV12, kTransparentAtHighQuality, kTransparentAtHighQuality},
      {eQFCC_NV12, kTransparentAtHighQuality, kTransparentAtHighQuality},
  };
  // The sizes passed in agree with the aspects, 32 × 24 with 4:3 and 32 × 18 with 16:9, so pixels
  // are square and bars come from the letterbox alone.
  const auto video = [](eQFCC format, int width, int height, int16_t aspect_x, int16_t aspect_y) {
    Q_VID_PROPS props{};
    props.fccType = format;
    props.nWidth = width;
    props.nHeight = height;
    props.eInterlace = eQI_Progressive;
    props.nAspectX = aspect_x;
    props.nAspectY = aspect_y;
    props.eScaleType = eQST_LetterBox;
    return props;
  };
  ComPtr<IQFrames_I> frames;
  ASSERT_OK(CreateFrameFactory(frames.Put()));
  // Opaque grey equals neither kind of bar, so a corner covered by the picture fails both
  // expectations.
  const std::vector<uint32_t> grey(32 * 24, 0xFF808080);
  const Q_VID_PROPS plain = video(eQFCC_ARGB32, 32, -24, 4, 3);
  ComPtr<IQFrame> picture;
  ASSERT_OK(frames->FramesCreate(&plain, ToAddress(grey.data()), picture.Put(), nullptr));

  for (const auto& row : kRows) {
    const Q_VID_PROPS own = video(row.source, 32, 24, 4, 3);
    ComPtr<IQFrame> source;
    // Converted at its own size first, so that the second conversion starts from the format of the
    // row.
    ASSERT_OK(picture->FrameConvert(&own, source.Put(), nullptr));
    for (const eQFCC target : {eQFCC_ARGB32, eQFCC_RGB32}) {
      // 9 and 10 lie on either side of the step to high quality.
      for (const int quality : {1, 9, 10, 19}) {
        // Into a wider shape the picture shrinks to 24 × 18; into a square it keeps 32 × 24.
        for (const auto& [shape, bar] : {std::pair(video(target, 32, -18, 16, 9), row.scaled),
                                         std::pair(video(target, 32, -32, 1, 1), row.own_size)}) {
          ComPtr<IQFrame> placed;
          const std::string digits = std::to_string(quality);
          ASSERT_OK(source->FrameConvert(
              &shape, placed.Put(),
              Bstr(u"scaling_quality=" + std::u16string(digits.begin(), digits.end()))));
          int32_t size = 0;
          int64_t pixels = 0;
          ASSERT_OK(placed->FrameVideoGetBytes(&size, &pixels));
          const bool transparent =
              bar == kTransparent || (bar == kTransparentAtHighQuality && quality >= 10);
          uint32_t corner = 0;
          // The first pixel in memory is a corner, whichever way up the rows are stored. The bars
          // are at the sides in the wide shape and above and below in the square one, and a corner
          // belongs to them in both.
          std::memcpy(&corner, FromAddress(pixels), sizeof corner);
          // All four bytes count, for RGB32 too: a transparent bar is 0 throughout, an opaque one
          // black with full alpha.
          EXPECT_EQ(corner, transparent ? 0u : 0xFF000000u)
              << std::hex << row.source << " to " << target << std::dec << " at " << quality
              << (shape.nWidth == shape.nHeight ? ", own size" : ", scaled");
        }
      }
    }
  }
}

}  // namespace
}  // namespace verdiq
