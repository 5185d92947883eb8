#include "pixels/picture_fill.h"

#include <cmath>

#include "pixels/color.h"
#include "support/check.h"
#include "support/reference_picture.h"

namespace verdiq {
namespace {

constexpr uint32_t kOrange = 0xFF2878DC;

Painter Solid(Rgba color) {
  return [=](int, int) { return color; };
}

TEST(PictureFill, CoversEveryPixelOfEveryFormat) {
  for (const eQFCC format : kTwelveFormats) {
    SCOPED_TRACE(FormatName(format));
    ReferencePicture picture(format, 53, 5);
    picture.bt709 = false;  // Single colours are always BT.601.
    ASSERT_OK(FillPictureColor(picture.props, picture.bytes.data(), kOrange, 1.0));
    EXPECT_TRUE(picture.Shows(Solid({220, 120, 40}), 2));
    ASSERT_OK(FillPictureColor(picture.props, picture.bytes.data(), 0x7FC82814, 0.25));
    EXPECT_TRUE(picture.Shows(Solid({170, 100, 80, 191 + 31}), 4));
  }
}

TEST(PictureFill, LeavesThePictureAloneWithoutALevel) {
  ReferencePicture picture(eQFCC_RGB32, 4, 4);
  const std::vector<uint8_t> before = picture.bytes;
  for (const double opacity : {0.007, 0.0, -1e300, std::nan("")}) {
    EXPECT_RESULT(FillPictureColor(picture.props, picture.bytes.data(), kOrange, opacity), S_FALSE);
  }
  EXPECT_EQ(picture.bytes, before);
  EXPECT_RESULT(FillPictureColor(picture.props, nullptr, kOrange, 1.0), E_INVALIDARG);
}

TEST(Color, BecomesAStudioRangePair) {
  EXPECT_EQ(ColorToYCbYCr601(0), 0x80108010U);
  EXPECT_EQ(ColorToYCbYCr601(0x00FFFFFF), 0x80EB80EBU);
  EXPECT_EQ(ColorToCbYCrY601(0x000000FF), 0x52F0525AU);
}

}  // namespace
}  // namespace verdiq
