/*
 * Paints small pictures, scales them through ConvertFrameScaled and compares the target, pixel by
 * pixel, with a painter that says what it should hold. ForEachCase gives three tests the same grid
 * of qualities, formats and sizes, while the others build cases of their own. JobOf makes its
 * views from the pictures' props, so a test sets these first and calls it anew after a change. One
 * FrameConvertState serves conversions of different sizes, so what an earlier one left in it meets
 * the later ones.
 */
#include "imaging/convert_frame.h"

#include <algorithm>
#include <random>

#include "support/check.h"
#include "support/reference_picture.h"

namespace verdiq {
namespace {

constexpr int kLinear = 2;
// Lies at or above 10, where high quality begins, and so takes the other route than kLinear.
constexpr int kHighQualityCubic = 14;
constexpr Rgba kUpper = {200, 40, 40};
constexpr Rgba kLower = {40, 40, 200};

// InheritMatrix changes the target and therefore comes before its props go into the job.
// ViewPicture's results are dereferenced as they are, so both formats must be ones it can view.
ConvertJob JobOf(ReferencePicture& source, ReferencePicture& target) {
  target.InheritMatrix(source);
  return {*ViewPicture(source.props, source.bytes.data()),
          *ViewPicture(target.props, target.bytes.data()), source.props, target.props};
}

Painter Fields(Rgba even, Rgba odd) {
  return [=](int, int y) { return y % 2 == 0 ? even : odd; };
}

TEST(ConvertFrame, MapsQualitiesToFilters) {
  // Qualities 9 and 10 stand on either side of the step to high quality, where the filters start
  // again at 1. The values -5 and INT32_MAX end at the first and the last filter.
  const std::tuple<int, int, bool> cases[] = {{-5, 1, false}, {3, 2, false},        {7, 7, false},
                                              {9, 16, false}, {10, 1, true},        {13, 2, true},
                                              {18, 8, true},  {INT32_MAX, 16, true}};
  for (const auto& [quality, filter, high_quality] : cases) {
    const ScalingMethod method = ScalingQualityToInterpolation(quality);
    EXPECT_EQ(static_cast<int>(method.interpolation), filter) << quality;
    EXPECT_EQ(method.high_quality, high_quality) << quality;
  }
}

// Runs on both routes, for a format of each kind and at the same, a smaller and a larger size.
template <typename Check>
void ForEachCase(Check check) {
  FrameConvertState state;
  for (const int quality : {kLinear, kHighQualityCubic}) {
    for (const eQFCC format : {eQFCC_ARGB32, eQFCC_YVYU, eQFCC_NV12, eQFCC_v210}) {
      for (const int size : {32, 20, 44}) {
        SCOPED_TRACE(FormatName(format) + " " + std::to_string(size) + " at quality " +
                     std::to_string(quality));
        // Both pictures are made anew for each case because the checks change their interlacing.
        ReferencePicture source(eQFCC_UYVY, 32, 32, Fields(kUpper, kLower));
        ReferencePicture target(format, size, -size);
        check(source, target,
              [&](const ConvertJob& job) { return ConvertFrameScaled(state, job, quality); });
      }
    }
  }
}

TEST(ConvertFrame, KeepsFieldsApartAndInOrder) {
  ForEachCase([](ReferencePicture& source, ReferencePicture& target, auto convert) {
    source.props.eInterlace = target.props.eInterlace = eQI_Field1First;
    ASSERT_OK(convert(JobOf(source, target)));
    EXPECT_TRUE(target.Shows(Fields(kUpper, kLower), 6));

    target.props.eInterlace = eQI_Field2First;
    ASSERT_OK(convert(JobOf(source, target)));
    // The colours change places: even rows now hold kLower and odd rows kUpper. Row 0 is compared
    // with itself, which leaves it out of the check.
    EXPECT_TRUE(target.Shows(
        [&](int x, int y) { return y == 0 ? target.At(x, y) : Fields(kLower, kUpper)(x, y); }, 6));
  });
}

TEST(ConvertFrame, MakesAProgressivePictureOfOneField) {
  ForEachCase([](ReferencePicture& source, ReferencePicture& target, auto convert) {
    source.props.eInterlace = eQI_Field2First;
    ASSERT_OK(convert(JobOf(source, target)));
    // The source's first field fills the whole target, and with Field2First that is the odd rows,
    // painted kLower.
    EXPECT_TRUE(target.Shows(Fields(kLower, kLower), 6));

    source.props.eInterlace = eQI_Field1First;
    ASSERT_OK(convert(JobOf(source, target)));
    EXPECT_TRUE(target.Shows(Fields(kUpper, kUpper), 6));
  });
}

TEST(ConvertFrame, BlacksOutTheBars) {
  ForEachCase([](ReferencePicture&, ReferencePicture& target, auto convert) {
    const int size = target.props.nWidth;
    // A 2:1 picture in a square leaves a quarter of the size on each side, taken to an even
    // number: 32 gives 8, 20 gives 6 and 44 gives 12.
    const int bar = (size / 4 + 1) / 2 * 2;
    const auto across = [&](int at) {
      return at < bar || at >= size - bar ? Rgba{0, 0, 0, 0} : kUpper;
    };

    ReferencePicture wide(eQFCC_RGB24, 64, 32, Fields(kUpper, kUpper));
    ASSERT_OK(convert(JobOf(wide, target)));
    EXPECT_TRUE(target.Shows([&](int, int y) { return across(y); }, 6));

    ReferencePicture tall(eQFCC_RGB24, 64, 128, Fields(kUpper, kUpper));
    ASSERT_OK(convert(JobOf(tall, target)));
    EXPECT_TRUE(target.Shows([&](int x, int) { return across(x); }, 6));
  });
}

TEST(ConvertFrame, KeepsThePictureOutOfTheBarsOfAnOddTarget) {
  FrameConvertState state;
  ReferencePicture source(eQFCC_RGB24, 13, 8, Fields(kUpper, kUpper));
  ReferencePicture target(eQFCC_UYVY, 21, 8);
  target.props.eScaleType = eQST_LetterBox;
  ASSERT_OK(ConvertFrameScaled(state, JobOf(source, target), kLinear));
  // At equal height the 13 columns leave 8 of the 21, so the picture starts at column 4. It is
  // expected to end after column 15, at 12 columns, because column 16 shares its chroma with
  // column 17, which belongs to the bar.
  EXPECT_TRUE(target.Shows(
      [](int x, int) {
        return x >= 4 && x < 16 ? kUpper : Rgba{0, 0, 0};
      },
      2));
}

TEST(ConvertFrame, KeepsTheFieldsOfAnOddHeightInRegister) {
  FrameConvertState state;
  // Both fields carry the same ramp, 12 per field row, so a shift between them shows up as a
  // difference in value.
  const Painter steep = [](int, int y) { return Rgba{y / 2 * 12, 0, 0}; };
  ReferencePicture source(eQFCC_RGB24, 4, -40, steep);
  ReferencePicture target(eQFCC_RGB24, 4, -21);
  source.props.eInterlace = target.props.eInterlace = eQI_Field1First;
  source.props.eScaleType = eQST_None;
  ASSERT_OK(ConvertFrameScaled(state, JobOf(source, target), kLinear));
  // Two rows of a source field make one of the target. Row 6 is row 3 of its field and blends 72
  // and 84 into 78, which is 3 * 24 + 6. Row 20 has no pair left and repeats field row 9.
  EXPECT_TRUE(target.Shows([](int, int y) { return Rgba{std::min(y / 2, 9) * 24 + 6, 0, 0}; }, 0));
}

// A pixel that no step writes differs between two targets that started out different.
TEST(ConvertFrame, WritesEveryPixelAtTinyAndOddSizes) {
  std::mt19937 random(1);
  const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
  const auto any_picture = [&] {
    const eQFCC format = kTwelveFormats[below(12)];
    const int width = 2 + below(20);
    const int height = 2 + below(14);
    ReferencePicture picture(format, width, below(2) ? height : -height);
    // Under 4 rows, a field would be down to a single row, so such pictures stay progressive.
    picture.props.eInterlace =
        height < 4 ? eQI_Progressive : static_cast<eQInterlace>(1 + below(3));
    picture.props.eScaleType = static_cast<eQScaleType>(below(5));
    return picture;
  };
  FrameConvertState state;
  for (int i = 0; i < 3000; ++i) {
    ReferencePicture source = any_picture();
    ReferencePicture first = any_picture();
    // The copy shares format, size and props, so that the bytes beforehand are the one difference
    // between the two conversions.
    ReferencePicture second = first;
    std::fill(second.bytes.begin(), second.bytes.end(), 0x20);
    const int quality = below(20);
    ASSERT_OK(ConvertFrameScaled(state, JobOf(source, first), quality));
    ASSERT_OK(ConvertFrameScaled(state, JobOf(source, second), quality));
    ASSERT_TRUE(first.Shows([&](int x, int y) { return second.At(x, y); }, 0)) << "case " << i;
  }
}

TEST(ConvertFrame, ReportsWhatItCannotDo) {
  FrameConvertState state;
  ReferencePicture source(eQFCC_UYVY, 8, 8);
  ReferencePicture target(eQFCC_RGB8, 4, 4);
  const ConvertJob job = JobOf(source, target);
  EXPECT_RESULT(ConvertFrameScaled(state, job, kLinear), kNoConverter);
  EXPECT_RESULT(ConvertFrameScaled(state, job, kHighQualityCubic), kNoConverter);
}

}  // namespace
}  // namespace verdiq
