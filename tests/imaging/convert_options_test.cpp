/*
 * Checks which scaling quality is picked for a pair of video formats when the caller leaves it
 * open with 0, and that a given quality of 1 comes back unchanged.
 */
#include "imaging/convert_options.h"

#include <gtest/gtest.h>

#include "pixels/video_format.h"

namespace verdiq {
namespace {

TEST(ConvertOptions, AnOpenQualitySuitsTheTwoPictures) {
  const struct {
    eQVideoFormat source, target;
    int quality;
  } kCases[] = {{eQVF_HD1080_5994i, eQVF_NTSC, 18},    {eQVF_PAL, eQVF_NTSC, 16},
                {eQVF_PAL, eQVF_HD1080_50i, 8},        {eQVF_HD1080_25p, eQVF_PAL, 8},
                {eQVF_HD1080_50i, eQVF_HD720_50p, 16}, {eQVF_HD1080_50i, eQVF_HD1080_25p, 8}};
  for (const auto& test : kCases) {
    const Q_VID_PROPS source = VidPropsFromVideoFormat(test.source, eQFCC_UYVY);
    const Q_VID_PROPS target = VidPropsFromVideoFormat(test.target, eQFCC_UYVY);
    // The pointer difference prints the index of the failing case.
    EXPECT_EQ(AutoScalingQuality(0, source, target), test.quality) << &test - kCases;
    EXPECT_EQ(AutoScalingQuality(1, source, target), 1);
  }
}

}  // namespace
}  // namespace verdiq
