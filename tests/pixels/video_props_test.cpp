#include "pixels/video_props.h"

#include <gtest/gtest.h>

#include <climits>

#include "pixels/audio_props.h"
#include "pixels/file_extension.h"
#include "pixels/pixel_format.h"
#include "pixels/video_format.h"

namespace verdiq {
namespace {

Q_VID_PROPS Custom(eQFCC format, int width, int height, double rate = 0) {
  Q_VID_PROPS props = {};
  props.fccType = format;
  props.nWidth = width;
  props.nHeight = height;
  props.nRowBytes = RowBytesForWidth(format, width);
  props.dblRate = rate;
  return props;
}

Q_VID_PROPS Named(eQVideoFormat format, eQFCC pixel_format = eQFCC_Default) {
  Q_VID_PROPS props = {};
  props.eVideoFormat = format;
  props.fccType = pixel_format;
  return props;
}

TEST(PixelFormat, PadsRowsByFormatAndNeverWraps) {
  const struct {
    eQFCC format;
    int width, row_bytes, pixels_per_row;
  } cases[] = {
      {eQFCC_v210, 1280, 3456, 1296},  {eQFCC_r210, 1921, 7936, 1984},
      {eQFCC_RGB24, 1366, 4100, 1366}, {eQFCC_I420, 1921, 1921, 1921},
      {eQFCC_YUY2, 1921, 3844, 1922},  {eQFCC_ARGB32, INT_MAX, 0, 0},
      {eQFCC_ARGB32, -4, 0, 0},        {eQFCC_GPU_RGB444, 16, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowBytesForWidth(c.format, c.width), c.row_bytes) << c.width;
    EXPECT_EQ(PixelsPerRow(c.format, c.row_bytes), c.pixels_per_row) << c.width;
  }
}

TEST(VideoFormat, EveryNamedFormatIsDetectedFromItsOwnProps) {
  for (int value = eQVF_NTSC; value < eQVF_Disabled; ++value) {
    const auto format = static_cast<eQVideoFormat>(value);
    const Q_VID_PROPS props = VidPropsFromVideoFormat(format, eQFCC_ARGB32);
    EXPECT_LT(props.nHeight, 0) << value;
    EXPECT_EQ(DetectVideoFormat(props), props.nWidth == 2048 ? eQVF_Custom : format);
  }
}

TEST(VideoFormat, DetectsBlankingAndStereoPictures) {
  const struct {
    int width, height;
    double rate;
    eQVideoFormat format;
  } cases[] = {
      {1920, 1080, 25, eQVF_HD1080_50i},      {1920, 1125, 29.97, eQVF_HD1080_5994i},
      {1920, 1126, 25, eQVF_Custom},          {720, -480, 29.97, eQVF_NTSC_16x9},
      {720, 519, 29.97, eQVF_NTSC},           {720, 520, 29.97, eQVF_Custom},
      {3840, 1080, 25, eQVF_3D_SbS_1080_50i}, {1280, 1440, 50, eQVF_3D_Full_TaB_720_50p},
      {1280, -1440, 50, eQVF_Custom},         {INT_MAX, INT_MIN, 25, eQVF_Custom},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectVideoFormat(Custom(eQFCC_UYVY, c.width, c.height, c.rate)), c.format)
        << c.width << "x" << c.height;
  }
  Q_VID_PROPS field_of_uhd = Custom(eQFCC_UYVY, 3840, 1080, 25);
  field_of_uhd.nRowBytes *= 2;
  EXPECT_EQ(DetectVideoFormat(field_of_uhd), eQVF_Custom);
}

TEST(VideoProps, OwnValuesWinOverTheNamedFormatUnlessItFills) {
  Q_VID_PROPS props = Named(eQVF_3D_Full_SbS_1080_50i, eQFCC_RGB32);
  props.nWidth = 100;
  props.nHeight = 1;
  props.nAspectX = 5;
  Q_VID_PROPS filled = props;

  EXPECT_EQ(NormalizeVidProps(props), eQVF_3D_Full_SbS_1080_50i);
  EXPECT_EQ(std::tuple(props.nWidth, props.nHeight, props.nRowBytes), std::tuple(100, 1080, 400));
  EXPECT_EQ(std::tuple(props.nAspectX, props.nAspectY, props.dblRate), std::tuple(16, 9, 25));
  EXPECT_EQ(props.e3DFormat, eQ3D_FullSideBySide);
  NormalizeVidProps(filled, /*fill=*/true);
  EXPECT_EQ(std::tuple(filled.nWidth, filled.nHeight), std::tuple(3840, 1080));

  Q_VID_PROPS open = Custom(eQFCC_Default, 64, 626);
  NormalizeVidProps(open, /*fill=*/true);
  EXPECT_EQ(std::tuple(open.fccType, open.eInterlace, open.nRowBytes),
            std::tuple(eQFCC_HDYC, eQI_Progressive, 128));

  Q_VID_PROPS unknown = Named(static_cast<eQVideoFormat>(99));
  EXPECT_EQ(NormalizeVidProps(unknown), eQVF_Custom);
  EXPECT_EQ(unknown.eVideoFormat, 99);
}

TEST(VideoProps, FieldOrderAndAspectFallBackOnFormatAndSize) {
  EXPECT_EQ(VidPropsFieldOrder(Named(eQVF_NTSC)), -1);
  EXPECT_EQ(VidPropsFieldOrder(Named(eQVF_3D_SbS_1080_50i)), 1);
  EXPECT_EQ(VidPropsFieldOrder(Named(eQVF_HD1080_25p)), 0);
  EXPECT_EQ(VidPropsAspectRatio(Custom(eQFCC_RGB32, 720, -576)), 1.25);
  EXPECT_DOUBLE_EQ(PixelAspectRatio(NormalizedVidProps(Named(eQVF_PAL))), 16.0 / 15);
}

TEST(VideoProps, CompareByStrictness) {
  const Q_VID_PROPS base = Custom(eQFCC_UYVY, 640, 360, 25);
  Q_VID_PROPS padded = base;
  padded.nRowBytes += 64;
  EXPECT_TRUE(VideoPropsEqual(base, Custom(eQFCC_RGB32, 640, -360), PropsMatch::kSize));
  EXPECT_FALSE(VideoPropsEqual(base, Custom(eQFCC_YUY2, 640, 360), PropsMatch::kSizeAndFormat));
  EXPECT_TRUE(VideoPropsEqual(base, padded));
  EXPECT_FALSE(VideoPropsEqual(base, padded, PropsMatch::kSizeFormatAndRowBytes));
  EXPECT_TRUE(VideoPropsEqual(base, Custom(eQFCC_UYVY, 640, 360, 25.005)));
  EXPECT_FALSE(VideoPropsEqual(base, Custom(eQFCC_UYVY, 640, 360, 25.02)));
  EXPECT_FALSE(VideoPropsEqual(Named(eQVF_PAL), Named(eQVF_PAL_16x9)));
}

TEST(VideoProps, BufferSizesNeverWrap) {
  EXPECT_EQ(VideoBufferSize(Custom(eQFCC_I420, 1920, 1080)), 3110400);
  EXPECT_EQ(VideoBufferSize(Named(eQVF_PAL)), 720 * 576 * 2);
  EXPECT_EQ(VideoBufferSize(Custom(eQFCC_ARGB32, 32768, 32769)), 0);
  EXPECT_EQ(VideoBufferSize(Custom(eQFCC_NV12, 40000, 40000)), 0);
  EXPECT_EQ(VideoBufferSize(Custom(eQFCC_ARGB32, 4, INT_MIN)), 0);
}

TEST(AudioProps, CountBytesWithoutWrapping) {
  EXPECT_EQ(AudioBytesForSamples({2, 48000, 24, 0}, 1000), 6000);
  EXPECT_EQ(AudioBytesForSamples({2, 0, 24, 0}, 1000), 0);
  EXPECT_EQ(AudioBytesForSamples({INT_MAX, 48000, INT_MIN, 0}, 1000), 0);
  EXPECT_EQ(AudioBytesPerSample(-32), 4);
  EXPECT_EQ(AudioBytesPerSample(24, /*three_as_four=*/true), 4);
}

TEST(FileExtension, BelongsToTheLastComponent) {
  EXPECT_TRUE(FindFileExtension(u"c:\\a.b\\shot.old.PNG") == u".PNG");
  for (const auto* path : {u"a.b\\shot", u"a.b/shot", u".png", u""}) {
    EXPECT_TRUE(FindFileExtension(path).empty());
  }
}

}  // namespace
}  // namespace verdiq
