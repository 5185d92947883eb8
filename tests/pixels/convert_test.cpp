#include <algorithm>
#include <cstring>
#include <deque>

#include "pixels/convert_pixels.h"
#include "pixels/convert_view.h"
#include "support/check.h"
#include "support/reference_picture.h"
#include "support/system.h"

namespace verdiq {
namespace {

PictureView View(ReferencePicture& picture) {
  return *ViewPicture(picture.props, picture.bytes.data());
}

HRESULT Convert(const ReferencePicture& source, ReferencePicture& target) {
  return ConvertPixels(source.bytes.data(), target.bytes.data(), source.props, target.props);
}

TEST(ConvertView, KeepsColoursAndOrientationBetweenAllFormats) {
  // Odd, bottom-up, and longer than one run.
  for (const auto& [width, height] : {std::pair{77, 31}, {48, -32}, {1927, -5}}) {
    const Painter ramps = Ramps(width, 31);
    for (const eQFCC from : kTwelveFormats) {
      ReferencePicture source(from, width, height, ramps);
      for (const eQFCC to : kTwelveFormats) {
        SCOPED_TRACE(FormatName(from) + " to " + FormatName(to) + " at " + std::to_string(width));
        ReferencePicture target(to, width, -std::abs(height));
        target.InheritMatrix(source);
        ASSERT_OK(ConvertView(View(source), View(target)));
        EXPECT_TRUE(target.Shows(ramps, 7));
      }
    }
  }
}

TEST(ConvertView, TouchesNothingPastThePictureExtent) {
  for (const auto& [width, height] : {std::pair{1, 1}, {1, 2}, {2, 1}, {7, 3}, {65, 2}, {96, 2}}) {
    std::deque<FencedMemory> memory;
    const auto fenced = [&memory](const Q_VID_PROPS& props) {
      return *ViewPicture(props, memory.emplace_back(PictureExtent(props)).Data());
    };
    std::vector<PictureView> sources, targets;
    for (const eQFCC format : kTwelveFormats) {
      sources.push_back(fenced(ReferencePicture(format, width, height).props));
      targets.push_back(fenced(ReferencePicture(format, width, -height).props));
    }
    for (const PictureView& source : sources) {
      for (const PictureView& target : targets) EXPECT_OK(ConvertView(source, target));
    }
  }
}

Rgba Stripes(int x, int y) { return {x * 37 % 256, y * 91 % 256, (x * y * 13) % 256}; }

TEST(ConvertView, LosesNothingBetweenFormatsOfOneSubsampling) {
  const std::vector<eQFCC> journeys[] = {
      {eQFCC_YUY2, eQFCC_v210, eQFCC_YVYU, eQFCC_HDYC, eQFCC_UYVY, eQFCC_YUY2},
      {eQFCC_I420, eQFCC_NV12, eQFCC_YV12, eQFCC_I420},
      {eQFCC_RGB24, eQFCC_r210, eQFCC_ARGB32, eQFCC_RGB24},
  };
  for (const auto& journey : journeys) {
    const ReferencePicture start(journey[0], 140, 6, Stripes);
    ReferencePicture picture = start;
    for (const eQFCC format : journey) {
      ReferencePicture next(format, 140, 6);
      ASSERT_OK(ConvertView(View(picture), View(next)));
      picture = next;
    }
    EXPECT_EQ(picture.bytes, start.bytes) << FormatName(journey[0]);
  }
}

TEST(ConvertView, KeepsTheFieldsOf420Apart) {
  const Painter fields = [](int, int y) { return y % 2 ? Rgba{200, 40, 40} : Rgba{40, 40, 200}; };
  ReferencePicture source(eQFCC_RGB32, 8, -10, fields);
  ReferencePicture planar(eQFCC_NV12, 8, 10);
  ReferencePicture back(eQFCC_RGB24, 8, 10);
  ASSERT_OK(ConvertInterlacedView(View(source), View(planar)));
  ASSERT_OK(ConvertInterlacedView(View(planar), View(back)));
  EXPECT_TRUE(back.Shows(fields, 2));
}

TEST(ConvertPixels, PacksV210WordsInOrder) {
  ReferencePicture source(eQFCC_UYVY, 8, 1);
  for (int i = 0; i < 16; ++i) source.bytes[i] = static_cast<uint8_t>(i + 1);
  ReferencePicture target(eQFCC_v210, 8, 1);
  ASSERT_OK(Convert(source, target));
  uint32_t words[9];
  std::memcpy(words, target.bytes.data(), sizeof words);
  EXPECT_EQ(words[0], 4U | 8 << 10 | 12 << 20);
  EXPECT_EQ(words[5], 64U | 512 << 10 | 64 << 20);
  EXPECT_EQ(words[8], 0xABABABAB);
}

TEST(ConvertPixels, CarriesTheFourthByteBetweenRgb32Formats) {
  const ReferencePicture source(eQFCC_RGB32, 4, -2, Stripes);
  ReferencePicture target(eQFCC_ARGB32, 4, -2);
  std::fill(target.bytes.begin(), target.bytes.end(), 0);
  ASSERT_OK(Convert(source, target));
  EXPECT_EQ(target.bytes, source.bytes);
}

TEST(ConvertPixels, RefusesPairsOutsideItsTable) {
  const std::tuple<eQFCC, eQFCC, HRESULT> cases[] = {
      {eQFCC_I420, eQFCC_RGB32, kNoConverter}, {eQFCC_UYVY, eQFCC_YVYU, kNoConverter},
      {eQFCC_r210, eQFCC_r210, kNoConverter},  {eQFCC_RGB32, eQFCC_v210, E_FAIL},
      {eQFCC_RGB24, eQFCC_v210, E_FAIL},       {eQFCC_v210, eQFCC_RGB24, S_OK},
  };
  for (const auto& [from, to, result] : cases) {
    ReferencePicture target(to, 6, 2);
    EXPECT_RESULT(Convert(ReferencePicture(from, 6, 2), target), result);
  }
}

TEST(ConvertPixels, MovesOneRowBetweenOppositeFieldOrders) {
  for (const int shift : {1, -1}) {
    ReferencePicture source(eQFCC_RGB24, 4, -6, Stripes);
    ReferencePicture target(eQFCC_ARGB32, 4, -6);
    source.props.eInterlace = shift == 1 ? eQI_Field1First : eQI_Field2First;
    target.props.eInterlace = shift == 1 ? eQI_Field2First : eQI_Field1First;
    ASSERT_OK(Convert(source, target));
    EXPECT_TRUE(
        target.Shows([&](int x, int y) { return Stripes(x, std::clamp(y - shift, 0, 5)); }, 0));
  }
}

}  // namespace
}  // namespace verdiq
