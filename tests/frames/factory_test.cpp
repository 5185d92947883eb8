#include "support/frame_fixtures.h"

namespace verdiq {
namespace {

TEST(Factory, CopiesThePictureOfEveryFormat) {
  const auto factory = MakeFactory();
  for (const eQFCC format : kTwelveFormats) {
    SCOPED_TRACE(FormatName(format));
    const ReferencePicture picture(format, 48, 8, Ramps(48, 8));
    const TestFrame frame = MakeFrame(*factory, picture);
    EXPECT_NE(frame.Pixels(), picture.bytes.data());
    EXPECT_EQ(frame.Info().video_size, std::ssize(picture.bytes));
    EXPECT_EQ(frame.Picture().bytes, picture.bytes);
  }
}

}  // namespace
}  // namespace verdiq
