// Frame conversion: formats, sizes, fields, bars, stereo, crop, mirror and turn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "support/frame_fixtures.h"

namespace verdiq {
namespace {

// For 8-bit YUV, subsampled chroma on gentle ramps, and the level that the row blends lose.
constexpr int kTolerance = 9;
// The two qualities stand for different routes through the converter, which treat alpha
// differently, so many tests run both.
constexpr int kPlainQuality = 4;
constexpr int kHighQuality = 16;
constexpr Rgba kRed = {200, 40, 40};
constexpr Rgba kBlue = {40, 40, 200};
// Bars are black with an alpha of 0, except on the routes where a test expects them opaque.
constexpr Rgba kBar = {0, 0, 0, 0};

Painter Fields(Rgba even, Rgba odd) {
  return [=](int, int y) { return y % 2 == 0 ? even : odd; };
}

// Grey, so that subsampled chroma hides nothing, and different in neighbouring pixels.
Rgba Speckle(int x, int y) {
  // The values run from 30 to 219. The pixels (0, 0), (1, 0) and (0, 1) give 30, 67 and 121, so a
  // picture that is off by one pixel either way does not match.
  const int grey = 30 + (x * 37 + y * 91 + x * y * 5) % 190;
  return {grey, grey, grey};
}

// Takes the row length and the other derived fields from a reference picture of that format and
// size. A negative height asks for top-down RGB.
Q_VID_PROPS Video(eQFCC format, int width, int height, eQInterlace interlace = eQI_Progressive) {
  Q_VID_PROPS props = ReferencePicture(format, width, height).props;
  props.eInterlace = interlace;
  return props;
}

std::u16string Quality(int quality) {
  const std::string digits = std::to_string(quality);
  return u"scaling_quality=" + std::u16string(digits.begin(), digits.end());
}

// Wraps painting, converting and reading back, so that a test states just the props it converts
// between and the painter it expects. The frames of a test come from one factory, so a buffer that
// one conversion gives back can serve the next.
class FrameConversion : public testing::Test {
 protected:
  TestFrame Frame(const Q_VID_PROPS& props, const Painter& paint) {
    ReferencePicture picture(props.fccType, props.nWidth, props.nHeight, paint);
    // RGB32 keeps its fourth byte on the way to ARGB32.
    if (props.fccType == eQFCC_RGB32) {
      picture = ReferencePicture(eQFCC_ARGB32, props.nWidth, props.nHeight, paint);
    }
    // The props are put back last. This restores the RGB32 label after painting as ARGB32, and it
    // adds interlace, aspect and stereo labels without changing a pixel.
    picture.props = props;
    return MakeFrame(*factory_, picture);
  }

  static TestFrame Convert(const TestFrame& source, const Q_VID_PROPS& target,
                           std::u16string_view props = {}) {
    ComPtr<IQFrame> result;
    Require(source->FrameConvert(&target, result.Put(), Bstr(props)));
    return result;
  }

  // The result's picture. Its buffer goes back to the pool spoilt, so that a later conversion
  // cannot pass by leaving pixels unwritten.
  static ReferencePicture Converted(const TestFrame& source, const Q_VID_PROPS& target,
                                    std::u16string_view props = {}) {
    const TestFrame result = Convert(source, target, props);
    ReferencePicture picture = result.Picture();
    picture.InheritMatrix(source.Picture());
    // An unchanged picture is shared with the source instead of copied, and spoiling that would
    // destroy the source for the caller's next conversion. The picture to return was taken before
    // this point.
    if (result.Pixels() != source.Pixels()) {
      std::memset(result.Pixels(), 0xEE, result.Info().video_size);
    }
    return picture;
  }

  // Goes through the factory, which accepts two frames and null pointers, and checks that a failed
  // call leaves no result behind.
  HRESULT Refusal(IUnknown* first, IUnknown* second, const Q_VID_PROPS* target,
                  std::u16string_view props = {}) {
    ComPtr<IQFrame> result;
    const HRESULT outcome =
        factory_->FramesConvert(first, second, target, result.Put(), Bstr(props));
    EXPECT_FALSE(result);
    return outcome;
  }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
};

TEST_F(FrameConversion, TakesEveryFormatToEveryOtherAtAnySize) {
  // The signs give RGB both row orders on either side.
  const struct {
    // The source is 64 wide, so the three sizes keep it, shrink it and enlarge it.
    int source_height, width, height;
  } kSizes[] = {{32, 64, -32}, {-32, 40, 20}, {32, 88, 44}};
  for (const eQFCC from : kTwelveFormats) {
    for (const auto& size : kSizes) {
      const TestFrame source = Frame(Video(from, 64, size.source_height), Ramps(64, 32));
      for (const eQFCC to : kTwelveFormats) {
        for (const int quality : {kPlainQuality, kHighQuality}) {
          ReferencePicture result =
              Converted(source, Video(to, size.width, size.height), Quality(quality));
          // The row blends take that level off alpha too, and the reference wants alpha exact.
          if (from == eQFCC_ARGB32 && to == from && quality == kHighQuality) {
            EXPECT_GE(result.At(0, 0).a, 254);
            // Under the RGB32 label the comparison no longer demands an exact alpha, which has
            // just been checked with its own margin.
            result.props.fccType = eQFCC_RGB32;
          }
          EXPECT_TRUE(result.Shows(Ramps(size.width, std::abs(size.height)), kTolerance))
              << FormatName(from) << " to " << FormatName(to) << " " << size.width << " wide, at "
              << quality;
        }
      }
    }
  }
}

// Speckle has strong detail between neighbours, and 48 to 20 is not a whole ratio, so different
// filters leave different bytes. The formats are equal, which keeps colour conversion out of the
// comparison.
TEST_F(FrameConversion, EachQualityIsAFilterOfItsOwn) {
  const TestFrame source = Frame(Video(eQFCC_RGB24, 48, 48), Speckle);
  std::vector<std::vector<uint8_t>> seen;
  for (const int quality : {1, 2, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19}) {
    const auto bytes = Converted(source, Video(eQFCC_RGB24, 20, 20), Quality(quality)).bytes;
    // No earlier quality may have given the same bytes. The position in this list matters below:
    // index 6 is quality 8, and index 8 is quality 14.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0) << quality;
    seen.push_back(bytes);
  }
  // Left to itself, a progressive picture is super-sampled.
  EXPECT_EQ(Converted(source, Video(eQFCC_RGB24, 20, 20), Quality(0)).bytes, seen[6]);
  // The Gaussian route filters across with a cubic at the least.
  for (const int quality : {10, 11, 12, 13}) {
    EXPECT_EQ(Converted(source, Video(eQFCC_RGB24, 20, 20), Quality(quality)).bytes, seen[8])
        << quality;
  }
}

// Red lies in the first field and blue in the second. Scaling across both fields would mix them to
// purple, so each field has to be scaled on its own.
TEST_F(FrameConversion, KeepsFieldsApartAndInOrder) {
  for (const eQFCC format : kTwelveFormats) {
    const TestFrame source = Frame(Video(eQFCC_YUY2, 48, 48, eQI_Field1First), Fields(kRed, kBlue));
    for (const int quality : {kPlainQuality, kHighQuality}) {
      for (const int size : {48, 24, 72}) {
        SCOPED_TRACE(testing::Message() << FormatName(format) << " " << size << " at " << quality);
        // Back in 4:2:2, because the reference reads 4:2:0 chroma as progressive.
        const auto by_way_of = [&](eQInterlace interlace) {
          const TestFrame there =
              Convert(source, Video(format, size, -size, interlace), Quality(quality));
          // HDYC and UYVY are aliases that can be exchanged by a new label, so HDYC goes back by
          // way of YUY2 to make a conversion take place.
          const eQFCC back = format == eQFCC_HDYC ? eQFCC_YUY2 : eQFCC_UYVY;
          return Converted(there, Video(back, size, size, interlace));
        };
        const auto shows = [](ReferencePicture picture, const Painter& paint) {
          picture.bt709 = false;
          // The rows at the edge are repeated when the fields change places.
          return picture.Shows([&](int x, int y) { return y < 2 ? picture.At(x, y) : paint(x, y); },
                               kTolerance);
        };
        EXPECT_TRUE(shows(by_way_of(eQI_Field1First), Fields(kRed, kBlue)));
        // The target shows its odd rows first. Red comes first in time, so it has to move to the
        // odd rows.
        EXPECT_TRUE(shows(by_way_of(eQI_Field2First), Fields(kBlue, kRed)));
        // A progressive target has room for one moment, so it is filled from the first field
        // alone.
        EXPECT_TRUE(shows(by_way_of(eQI_Progressive), Solid(kRed)));
      }
    }
  }
}

TEST_F(FrameConversion, ATargetOfOpenInterlaceGetsTheFirstFieldUnlessAskedForBoth) {
  // With the second field first, the earlier moment lies in the odd rows, which are blue. That is
  // the field an open target receives by default.
  const TestFrame source = Frame(Video(eQFCC_RGB32, 16, 16, eQI_Field2First), Fields(kRed, kBlue));
  const Q_VID_PROPS open = Video(eQFCC_RGB24, 8, 8, eQI_Default);
  EXPECT_TRUE(Converted(source, open).Shows(Solid(kBlue), 0));
  EXPECT_TRUE(Converted(source, open, u"field=0").Shows(Fields(kRed, kBlue), 0));
}

// The first frame supplies the field that comes first and the second frame the other. Frames
// marked as second field first therefore put red on the odd rows, even for a progressive target.
// When the formats of the two differ, the second is left out and the result is red throughout.
TEST_F(FrameConversion, WeavesTwoEqualFramesAndIgnoresAnUnequalOne) {
  const auto weave = [&](const Q_VID_PROPS& first, const Q_VID_PROPS& second,
                         eQInterlace interlace = eQI_Field1First) {
    const Q_VID_PROPS target = Video(eQFCC_RGB24, 12, -8, interlace);
    ComPtr<IQFrame> result;
    // The two painted frames are temporaries that live until the end of this statement, which is
    // long enough for the call.
    Require(factory_->FramesConvert(Frame(first, Solid(kRed)).Get(),
                                    Frame(second, Solid(kBlue)).Get(), &target, result.Put(),
                                    Bstr(u"field=0")));
    return TestFrame(result).Picture();
  };
  for (const eQFCC format : kTwelveFormats) {
    const Q_VID_PROPS props = Video(format, 12, 8);
    EXPECT_TRUE(weave(props, props).Shows(Fields(kRed, kBlue), 3)) << FormatName(format);
  }
  const Q_VID_PROPS lower_first = Video(eQFCC_RGB32, 12, -8, eQI_Field2First);
  EXPECT_TRUE(weave(lower_first, lower_first).Shows(Fields(kBlue, kRed), 0));
  EXPECT_TRUE(weave(lower_first, lower_first, eQI_Progressive).Shows(Fields(kBlue, kRed), 0));
  EXPECT_TRUE(weave(Video(eQFCC_RGB32, 12, 8), Video(eQFCC_RGB24, 12, 8)).Shows(Solid(kRed), 0));
}

TEST_F(FrameConversion, BarsAndCropLandOnTheirRows) {
  const auto shaped = [](eQFCC format, int16_t x, int16_t y, eQInterlace interlace) {
    Q_VID_PROPS props = Video(format, 24, 576, interlace);
    props.nAspectX = x;
    props.nAspectY = y;
    return props;
  };
  const auto framed = [](Rgba outside) {
    // 16:9 shown in 4:3 takes 576 * 3 / 4 = 432 rows, which leaves 72 above and 72 below. In the
    // other direction the same 72 rows are cropped away, so the blue that is painted there must
    // not appear.
    return [=](int, int y) { return y >= 72 && y < 504 ? kRed : outside; };
  };
  for (const eQInterlace interlace : {eQI_Progressive, eQI_Field1First}) {
    const TestFrame wide = Frame(shaped(eQFCC_ARGB32, 16, 9, interlace), Solid(kRed));
    const TestFrame narrow = Frame(shaped(eQFCC_ARGB32, 4, 3, interlace), framed(kBlue));
    for (const eQFCC format : {eQFCC_ARGB32, eQFCC_YVYU, eQFCC_NV12, eQFCC_YV12, eQFCC_v210}) {
      SCOPED_TRACE(FormatName(format));
      EXPECT_TRUE(Converted(wide, shaped(format, 4, 3, interlace)).Shows(framed(kBar), 3));
      EXPECT_TRUE(Converted(narrow, shaped(format, 16, 9, interlace)).Shows(Solid(kRed), 3));
    }
  }
}

TEST_F(FrameConversion, ACutKeepsTheShapeOfItsPixelsInEitherRowOrder) {
  // The source's pixels are 16 / 9 * 100 / 64 = 25 / 9 wide for their height. 40 of them make
  // 111.1, rounded to 111, against 50 rows.
  const RECT rect = {10, 10, 50, 60};
  for (const auto& [format, height] :
       {std::pair(eQFCC_ARGB32, 100), std::pair(eQFCC_ARGB32, -100), std::pair(eQFCC_UYVY, 100)}) {
    SCOPED_TRACE(testing::Message() << FormatName(format) << " " << height);
    Q_VID_PROPS props = Video(format, 64, height);
    props.nAspectX = 16;
    props.nAspectY = 9;
    ComPtr<IQFrame> cut;
    ASSERT_OK(Frame(props, Solid(kRed))->FrameCut(0, &rect, cut.Put()));
    const Q_VID_PROPS shape = TestFrame(cut).VideoProps();
    EXPECT_EQ(std::pair(int{shape.nAspectX}, int{shape.nAspectY}), std::pair(111, 50));
    // 40 pixels of 25:9 by 50 rows, letterboxed into square pixels.
    const ReferencePicture result = Converted(cut, Video(eQFCC_ARGB32, 100, -100));
    for (int y = 0; y < 100; ++y) {
      // At a shape of 111 : 50, a width of 100 takes about 45 rows, so rows 28 to 71 lie well
      // inside the picture.
      EXPECT_NEAR(result.At(50, y).r, y >= 28 && y < 72 ? kRed.r : 0, kTolerance) << "row " << y;
    }
  }
  // Terms that a 16-bit field cannot hold are reduced, not wrapped.
  const TestFrame tall = Frame(Video(eQFCC_ARGB32, 24, -40000), Solid(kRed));
  // The cut has square pixels and a shape of 20 : 39999. The second term exceeds 32767, and if it
  // wrapped in 16 bits it would become -25537, which the two assertions on the sign would catch.
  const RECT narrow = {0, 1, 20, 40000};
  ComPtr<IQFrame> cut;
  ASSERT_OK(tall->FrameCut(0, &narrow, cut.Put()));
  const Q_VID_PROPS shape = TestFrame(cut).VideoProps();
  ASSERT_GT(shape.nAspectX, 0);
  ASSERT_GT(shape.nAspectY, 0);
  EXPECT_NEAR(static_cast<double>(shape.nAspectX) / shape.nAspectY, 20.0 / 39999, 1e-6);
}

// The ratio of terms from 1 to 32767 nearest to x / y, by trying every second term.
std::pair<int, int> NearestShape(int64_t x, int64_t y) {
  using Wide = __int128;
  constexpr int64_t kLargestTerm = 32767;
  int64_t best_x = 0;
  int64_t best_y = 1;
  Wide best_error = -1;  // |x' y − x y'| ÷ (y' y), kept without its divisor.
  for (int64_t q = 1; q <= kLargestTerm; ++q) {
    // For a given second term q, the best first term is one of the two whole numbers around x * q
    // / y. Trying both for every q covers each candidate that could win.
    const auto below = static_cast<int64_t>(Wide{x} * q / y);
    for (const int64_t p : {below, below + 1}) {
      // A ratio smaller than 1 : 32767 rounds down to 0, which is no valid term, so 1 is the
      // least. The upper limit holds back ratios that are too large.
      const int64_t term = std::clamp<int64_t>(p, 1, kLargestTerm);
      const Wide difference = Wide{term} * y - Wide{x} * q;
      const Wide error = difference < 0 ? -difference : difference;
      // Compares two fractions by cross-multiplying; the common divisor y cancels. Because the
      // test is strict, a tie keeps the earlier find, so 1 : 2 is not replaced by 2 : 4, and of
      // two equally near first terms the lower one stays.
      if (best_error < 0 || error * best_y < best_error * q) {
        best_x = term;
        best_y = q;
        best_error = error;
      }
    }
  }
  return {static_cast<int>(best_x), static_cast<int>(best_y)};
}

TEST_F(FrameConversion, ACutWhoseShapeDoesNotFitGetsTheNearestThatDoes) {
  const struct {
    int width, height;
    int16_t aspect_x, aspect_y;  // 0: the shape of the size.
    RECT rect;
  } cases[] = {
      {8, 65521, 0, 0, {0, 0, 7, 65521}},
      {1, 65535, 0, 0, {0, 0, 1, 65535}},
      {65535, 1, 0, 0, {0, 0, 65535, 1}},
      {40000, 3, 0, 0, {0, 0, 39999, 3}},
      {24, 40000, 16, 9, {0, 1, 20, 40000}},
      {3, 65535, 4, 3, {0, 0, 2, 65534}},
      {32768, 3, 0, 0, {0, 0, 32768, 3}},
      {300, 6000, 1, 1, {0, 0, 299, 5999}},
      {50000, 2, 7, 5, {1, 0, 49999, 2}},
      {640, 2000, 1, 1, {0, 0, 639, 1999}},
      {33000, 33, 0, 0, {0, 0, 32999, 33}},
      {2, 50000, 3, 2, {0, 0, 1, 49999}},
      // 49151 : 2 lies halfway between 24575 : 1 and 24576 : 1.
      {2, 3, 32767, 1, {1, 0, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.rect.right - c.rect.left << " x " << c.rect.bottom - c.rect.top << " of "
                 << c.width << " x " << c.height);
    // The aspect fields are set after the size, and a pair of zeros leaves the shape to the size
    // itself.
    Q_VID_PROPS props = Video(eQFCC_ARGB32, c.width, -c.height);
    props.nAspectX = c.aspect_x;
    props.nAspectY = c.aspect_y;
    const TestFrame whole = Frame(props, Solid(kRed));
    const Q_VID_PROPS own = whole.VideoProps();
    // A pixel's shape: the display aspect, or that of the size without one, times rows by columns.
    const double display = own.nAspectX > 0 && own.nAspectY > 0
                               ? static_cast<double>(own.nAspectX) / own.nAspectY
                               : static_cast<double>(own.nWidth) / std::abs(own.nHeight);
    // Dividing the display shape by columns per row gives the shape of one pixel, which a cut must
    // keep. For 24 by 40000 at 16:9 this is about 2962.96.
    const double pixel = display * std::abs(own.nHeight) / own.nWidth;
    const int width = c.rect.right - c.rect.left;
    const int height = c.rect.bottom - c.rect.top;

    ComPtr<IQFrame> cut;
    ASSERT_OK(whole->FrameCut(0, &c.rect, cut.Put()));
    const Q_VID_PROPS shape = TestFrame(cut).VideoProps();
    // The cut's width is rounded to whole square pixels before the search: 20 * 2962.96 becomes
    // 59259, set against 39999 rows.
    EXPECT_EQ(std::pair(int{shape.nAspectX}, int{shape.nAspectY}),
              NearestShape(std::llround(pixel * width), height));
  }
  // Worked by hand: 7 / 65521 lies 0.0015 % from 1 / 9360, and 1 / 65535 nearest to 1 / 32767.
  EXPECT_EQ(NearestShape(7, 65521), std::pair(1, 9360));
  // The reference search is checked itself, since a mistake in it would otherwise pass as the
  // expected value.
  EXPECT_EQ(NearestShape(1, 65535), std::pair(1, 32767));
}

TEST_F(FrameConversion, AlphaOfPictureAndBarsGoesBySourceAndRoute) {
  const struct {
    eQFCC from;
    // The source is half as high as wide, so it fills the middle 8 rows of the 16 by 16 target.
    // Width 16 goes in unscaled, and width 32 is halved.
    int width, quality, picture, bars;
  } kCases[] = {
      {eQFCC_RGB32, 16, kPlainQuality, 77, 255}, {eQFCC_RGB32, 32, kPlainQuality, 77, 0},
      {eQFCC_RGB32, 32, kHighQuality, 255, 0},   {eQFCC_UYVY, 16, kPlainQuality, 255, 255},
      {eQFCC_UYVY, 32, kPlainQuality, 255, 255}, {eQFCC_UYVY, 32, kHighQuality, 255, 0},
      {eQFCC_NV12, 16, kPlainQuality, 255, 255}, {eQFCC_RGB32, 16, kHighQuality, 77, 255}};
  for (const auto& test : kCases) {
    // The 77 shows whether the fourth byte of RGB32 is carried through. The high quality drops it
    // when scaling but not at the original size, and UYVY and NV12 have no such byte to give.
    const TestFrame source =
        Frame(Video(test.from, test.width, test.width / 2), Solid({9, 9, 9, 77}));
    const ReferencePicture result =
        Converted(source, Video(eQFCC_ARGB32, 16, 16), Quality(test.quality));
    // The pixel (8, 8) lies within the picture and (8, 0) in the bar above it.
    EXPECT_EQ(std::pair(result.At(8, 8).a, result.At(8, 0).a), std::pair(test.picture, test.bars))
        << "case " << &test - kCases;
  }
}

TEST_F(FrameConversion, APictureCentredUnscaledHasOpaqueBlackBars) {
  constexpr Rgba kOpaqueBlack = {0, 0, 0, 255};
  for (const eQFCC from : {eQFCC_UYVY, eQFCC_ARGB32}) {
    // 1840 columns in 1920 leave 40 on either side. The height already fits, so no scaling takes
    // place, and on this route the bars have an alpha of 255.
    const ReferencePicture result =
        Converted(Frame(Video(from, 1840, 1080), Solid(kRed)), Video(eQFCC_ARGB32, 1920, -1080));
    EXPECT_TRUE(result.Shows([](int x, int) { return x >= 40 && x < 1880 ? kRed : kOpaqueBlack; },
                             kTolerance))
        << FormatName(from);
  }
}

TEST_F(FrameConversion, DropsOrAddsBroadcastLinesAtTheTop) {
  const auto ntsc = [](int height) {
    Q_VID_PROPS props = Video(eQFCC_RGB32, 720, height);
    props.eVideoFormat = eQVF_NTSC;
    props.eScaleType = eQST_None;
    return props;
  };
  // Writes the row number into red and green, since 486 rows do not fit into one byte: row 300
  // becomes (44, 1). A shift by a single row is then visible.
  const Painter lines = [](int, int y) { return Rgba{y % 256, y / 256, 9}; };
  for (const int order : {1, -1}) {
    // Going from 486 to 480 lines drops the top six, so result row 0 is source row 6. The opposite
    // direction puts six rows of bar on top and moves the picture down.
    EXPECT_TRUE(Converted(Frame(Video(eQFCC_RGB32, 720, order * 486), lines), ntsc(480))
                    .Shows([&](int x, int y) { return lines(x, y + 6); }, 0));
    EXPECT_TRUE(Converted(Frame(Video(eQFCC_RGB32, 720, 480), lines), ntsc(order * 486))
                    .Shows([&](int x, int y) { return y < 6 ? kBar : lines(x, y - 6); }, 0));
  }
}

// Each of these cuts falls on an odd chroma row, which belongs to the other field.
TEST_F(FrameConversion, CutsOfInterlaced420LeaveEachFieldItsColour) {
  const struct {
    // Six rows of luma are three rows of chroma, an odd number. A difference of four rows, split
    // evenly, moves two rows of luma and one of chroma. In both cases even and odd chroma rows
    // would change places if the cut ignored the fields.
    int source_height, height;
    eQVideoFormat name;
    eQScaleType fit;
    eQ3DFormat layout;
  } kCases[] = {{486, 480, eQVF_NTSC, eQST_None, eQ3D_None},
                {480, 486, eQVF_NTSC, eQST_None, eQ3D_None},
                {44, 40, eQVF_Custom, eQST_NoScale, eQ3D_None},
                {40, 44, eQVF_Custom, eQST_NoScale, eQ3D_None},
                {40, 44, eQVF_Custom, eQST_None, eQ3D_TopAndBottom}};
  for (const auto& test : kCases) {
    const auto interlaced = [&](eQFCC format) {
      return Video(format, 8, test.source_height, eQI_Field1First);
    };
    // The NV12 source is converted from interlaced UYVY instead of painted, because the reference
    // treats 4:2:0 chroma as progressive.
    const TestFrame source =
        Convert(Frame(interlaced(eQFCC_UYVY), Fields(kRed, kBlue)), interlaced(eQFCC_NV12));
    Q_VID_PROPS target = Video(eQFCC_I420, 8, test.height, eQI_Field1First);
    target.eVideoFormat = test.name;
    target.eScaleType = test.fit;
    target.e3DFormat = test.layout;
    const ReferencePicture result = Converted(source, target, Quality(kHighQuality));
    // Rows 32 and 33 lie well inside the picture at every height used here, one in each field.
    EXPECT_NEAR(result.At(0, 32).r, kRed.r, kTolerance) << "case " << &test - kCases;
    EXPECT_NEAR(result.At(0, 33).b, kBlue.b, kTolerance) << "case " << &test - kCases;
  }
}

TEST_F(FrameConversion, KeepsTheViewsOfAStereoPictureApart) {
  const auto stereo = [](eQFCC format, int height, eQ3DFormat layout) {
    Q_VID_PROPS props = Video(format, 32, height);
    props.e3DFormat = layout;
    props.eScaleType = eQST_None;
    return props;
  };
  // In the 32 by 16 picture a view is 16 columns wide side by side and 8 rows high when stacked.
  // The seam between red and blue is exact, so a filter that reaches across it would leave a mixed
  // edge.
  const Painter beside = [](int x, int) { return x < 16 ? kRed : kBlue; };
  const Painter above = [](int, int y) { return y < 8 ? kRed : kBlue; };
  for (const eQFCC format : kTwelveFormats) {
    SCOPED_TRACE(FormatName(format));
    const TestFrame sides = Frame(stereo(format, 16, eQ3D_SideBySide), beside);
    const TestFrame stack = Frame(stereo(format, 16, eQ3D_TopAndBottom), above);
    EXPECT_TRUE(Converted(sides, stereo(format, -16, eQ3D_TopAndBottom)).Shows(above, 3));
    EXPECT_TRUE(Converted(stack, stereo(format, -16, eQ3D_SideBySide)).Shows(beside, 3));
    // A target without a stereo layout receives the first view alone, hence red.
    EXPECT_TRUE(Converted(stack, stereo(format, 16, eQ3D_None)).Shows(Solid(kRed), 3));
  }
}

TEST_F(FrameConversion, CropsMirrorsAndTurnsEveryFormatAsDisplayed) {
  constexpr int kWidth = 40, kHeight = 24, kRight = kWidth - 1, kBottom = kHeight - 1;
  struct Point {
    int x, y;
  };
  const struct {
    std::u16string_view props;
    int width, height;
    // Maps a pixel of the result back to the source pixel that it must show. The painter of the
    // source then gives the expected colour, so no picture has to be transformed here.
    Point (*origin)(int x, int y);
  } kCases[] = {
      {u"crop=4", 32, 16,
       [](int x, int y) {
         return Point{x + 4, y + 4};
       }},
      {u"crop=4,5,6,1", 30, 18,
       [](int x, int y) {
         // The margins are left, top, right and bottom: 40 - 4 - 6 = 30 columns and 24 - 5 - 1 =
         // 18 rows.
         return Point{x + 4, y + 5};
       }},
      {u"mirror=horz", kWidth, kHeight,
       [](int x, int y) {
         return Point{kRight - x, y};
       }},
      {u"mirror=vert", kWidth, kHeight,
       [](int x, int y) {
         return Point{x, kBottom - y};
       }},
      {u"mirror=BOTH", kWidth, kHeight,
       [](int x, int y) {
         return Point{kRight - x, kBottom - y};
       }},
      {u"rotate=right", kHeight, kWidth,
       [](int x, int y) {
         // After a right turn, the top left pixel comes from the bottom left of the source: (0, 0)
         // maps to (0, 23).
         return Point{y, kBottom - x};
       }},
      {u"rotate=LEFT", kHeight, kWidth,
       [](int x, int y) {
         return Point{kRight - y, x};
       }},
      {u"rotate=90 mirror='' crop=0", kWidth, kHeight,
       [](int x, int y) {
         // A turn by a number and an empty mirror are not recognised, and they leave the picture
         // alone instead of failing.
         return Point{x, y};
       }},
      // Margins that leave nothing keep the whole picture.
      {u"crop=20", kWidth, kHeight,
       [](int x, int y) {
         return Point{x, y};
       }},
      {u"crop=2147483647", kWidth, kHeight,
       [](int x, int y) {
         // Twice this margin no longer fits into 32 bits, so the check that something remains must
         // not wrap.
         return Point{x, y};
       }},
      {u"crop=0,12 mirror=horz", kWidth, kHeight,
       [](int x, int y) {
         // Twelve rows from both top and bottom leave nothing of 24, so the crop is ignored while
         // the mirroring still applies.
         return Point{kRight - x, y};
       }},
      {u"crop=2,4 rotate=right mirror=horz", 16, 36,
       [](int x, int y) {
         // Shows the order: crop, then turn, then mirror. The crop leaves 36 by 16, and the turn
         // takes (x, y) from (y, 15 - x). Mirroring replaces x by 15 - x, which gives (y, x) plus
         // the margins 2 and 4. Mirroring before the turn would end at (35 - y, 15 - x) instead.
         return Point{y + 2, x + 4};
       }},
  };
  for (const eQFCC format : kTwelveFormats) {
    // Speckle exposes pixels in the wrong place, and the ramps add colour, which grey cannot test.
    for (const Painter& paint : {Painter(Speckle), Ramps(kWidth, kHeight)}) {
      for (const int order : {1, -1}) {
        const TestFrame source = Frame(Video(format, kWidth, order * kHeight), paint);
        const std::vector<uint8_t> before = source.Picture().bytes;
        for (const auto& test : kCases) {
          const Painter expected = [&](int x, int y) {
            const Point origin = test.origin(x, y);
            return paint(origin.x, origin.y);
          };
          EXPECT_TRUE(Converted(source, Video(format, test.width, test.height), test.props)
                          .Shows(expected, kTolerance))
              << FormatName(format) << " " << order << " case " << &test - kCases;
        }
        // Cropping, mirroring and turning must work on memory of their own, because the source
        // serves all the cases in turn.
        EXPECT_EQ(source.Picture().bytes, before);
      }
    }
  }
}

TEST_F(FrameConversion, MirroringAndTurningKeepEachFieldInItsRows) {
  const auto interlaced = [](eQFCC format, int width, int height) {
    return Video(format, width, height, eQI_Field1First);
  };
  for (const eQFCC format : {eQFCC_ARGB32, eQFCC_RGB24, eQFCC_r210}) {
    const TestFrame source = Frame(interlaced(format, 24, -16), Fields(kRed, kBlue));
    for (const std::u16string_view turn : {u"rotate=left", u"rotate=right"}) {
      // A plain turn would make columns of the red and blue rows. Each field is turned by itself,
      // so red stays on the even rows of the taller result.
      EXPECT_TRUE(
          Converted(source, interlaced(format, 16, 24), turn).Shows(Fields(kRed, kBlue), 0));
    }
    // A plain flip would bring source row 15, a blue one, to the top and swap the fields. Red is
    // expected on the even rows as before, and the last row is red too.
    EXPECT_TRUE(Converted(source, interlaced(format, 24, -16), u"mirror=vert")
                    .Shows([](int, int y) { return y % 2 == 0 || y == 15 ? kRed : kBlue; }, 0));
  }

  const TestFrame ramps = Frame(interlaced(eQFCC_UYVY, 48, 32), Ramps(48, 32));
  // In interlaced 4:2:2 the turn leaves two columns at the left and two rows at the top as bars;
  // everything else matches the ramps.
  const ReferencePicture turned = Converted(ramps, interlaced(eQFCC_UYVY, 32, 48), u"rotate=left");
  EXPECT_TRUE(turned.Shows(
      [](int x, int y) { return x < 2 || y < 2 ? kBar : Ramps(48, 32)(47 - y, x); }, kTolerance));
}

TEST_F(FrameConversion, WritesEveryPixelOfTinyAndOddPictures) {
  constexpr Rgba kGrey = {90, 90, 90};
  int round = 0;
  for (const eQFCC from : kTwelveFormats) {
    for (const int side : {1, 2, 3, 5, 7}) {
      for (const auto* props : {u"", u"scaling_quality=19", u"rotate=right", u"mirror=both"}) {
        // Turning blanks an edge of interlaced 4:2:2.
        const bool fields = ++round % 3 != 0 && props[0] != u'r';
        const eQInterlace interlace = fields ? eQI_Field2First : eQI_Progressive;
        // 5 and 12 have no common factor, so twelve rounds in a row reach all twelve target
        // formats. The sizes run with periods of 9 and 7 and so meet different formats each time.
        const eQFCC to = kTwelveFormats[round * 5 % 12];
        Q_VID_PROPS target = Video(to, 1 + round % 9, 1 + round % 7, interlace);
        target.eScaleType = eQST_None;
        // The reference cannot paint 4:2:0 of an odd size.
        const TestFrame grey = Frame(Video(eQFCC_RGB24, side, 8 - side, interlace), Solid(kGrey));
        const TestFrame source = Convert(grey, Video(from, side, 8 - side, interlace));
        const TestFrame result = Convert(source, target, props);
        target.fccType = eQFCC_RGB24;
        // Goes back to RGB24 for the comparison. Grey survives any loss of chroma, while a pixel
        // left over from a spoilt buffer would be far from 90.
        EXPECT_TRUE(Converted(result, target).Shows(Solid(kGrey), kTolerance))
            << FormatName(from) << " to " << FormatName(to) << " round " << round;
      }
    }
  }
}

TEST_F(FrameConversion, CarriesAllButThePictureOverAndSharesAnUnchangedOne) {
  const TestFrame source =
      MakeFrame(*factory_, ReferencePicture(eQFCC_UYVY, 16, 8, Speckle), u"audio_samples=10");
  Q_TIME time = {};
  time.rtStartTime = 1234;
  Require(source->FrameTimeSet(&time));
  Require(source->FrameDataSet(0x41424344, sizeof(time), ToAddress(&time)));

  // A request of nothing but a size takes the rest from the source, and planar rows their length.
  Q_VID_PROPS request = {};
  request.fccType = eQFCC_I420;
  request.nWidth = 8;
  request.nHeight = 4;
  const FrameBytesInfo info = Convert(source, request).Info();
  // I420 has one byte of luma per pixel, so the row length is 8 and is not taken over from the
  // UYVY source.
  EXPECT_EQ(info.props.vidProps.nRowBytes, 8);
  EXPECT_EQ(info.props.vidProps.eInterlace, eQI_Progressive);
  EXPECT_EQ(info.time.rtStartTime, 1234);
  EXPECT_EQ(info.audio_samples, 10);
  EXPECT_EQ(info.data_count, 1);

  // A target with nothing filled in asks for no change, so the very same pixels come back.
  EXPECT_EQ(Convert(source, Q_VID_PROPS()).Pixels(), source.Pixels());
  Q_VID_PROPS longer_rows = source.VideoProps();
  // The picture is the same, but a different row length needs the rows laid out anew.
  longer_rows.nRowBytes *= 2;
  EXPECT_TRUE(Converted(source, longer_rows).Shows(Speckle, 2));
}

TEST_F(FrameConversion, RefusesWhatItCannotDo) {
  const TestFrame frame = Frame(Video(eQFCC_YUY2, 8, 8), Speckle);
  const Q_VID_PROPS small = Video(eQFCC_YUY2, 4, 4);
  EXPECT_RESULT(Refusal(frame.Get(), nullptr, nullptr), E_POINTER);
  // The factory is an object but not a frame, which is reported differently from a missing first
  // frame on the next line.
  EXPECT_RESULT(Refusal(nullptr, factory_.Get(), &small), E_INVALIDARG);
  EXPECT_RESULT(Refusal(nullptr, frame.Get(), &small), E_POINTER);
  EXPECT_RESULT(frame->FrameConvert(&small, nullptr, nullptr), E_POINTER);

  const Q_VID_PROPS nothing = {};
  // An empty source with an empty target leaves no size to work with. Once the target has a size,
  // further down, the missing picture is what gets reported.
  EXPECT_RESULT(Refusal(MakeEmptyFrame(*factory_).Get(), nullptr, &nothing), kInvalidMedia);
  Q_VID_PROPS target = small;
  // INT32_MIN cannot be negated, so it has to be refused before the row count is taken as a
  // positive number.
  target.nHeight = INT32_MIN;
  EXPECT_RESULT(Refusal(frame.Get(), nullptr, &target), kInvalidMedia);
  EXPECT_RESULT(Refusal(MakeEmptyFrame(*factory_).Get(), nullptr, &small), E_POINTER);
  target = small;
  target.fccType = eQFCC_RGB8;
  EXPECT_RESULT(Refusal(frame.Get(), nullptr, &target), kNoConverter);

  // Now the frame claims 80 rows while its buffer holds 8. This comes last because it changes the
  // frame that the earlier checks use.
  frame.SetVideoProps(Video(eQFCC_YUY2, 8, 80));
  EXPECT_RESULT(Refusal(frame.Get(), nullptr, &small), kInvalidMedia);
}

TEST_F(FrameConversion, CallsOnSeveralThreadsShareNoScratch) {
  const TestFrame source = Frame(Video(eQFCC_UYVY, 64, 32, eQI_Field1First), Ramps(64, 32));
  // Declared after the source, so the threads are joined before the frame they read is released.
  std::vector<std::jthread> threads;
  for (const int height : {16, 24, 40, 48}) {
    threads.emplace_back([&source, height] {
      const Q_VID_PROPS target = Video(eQFCC_YUY2, 2 * height, height, eQI_Field1First);
      for (int i = 0; i < 20; ++i) {
        // Alternating the qualities makes a thread switch routes while others are at work. The
        // threads use different sizes, so scratch rows shared between them would disturb the
        // ramps.
        EXPECT_TRUE(Converted(source, target, Quality(i % 2 == 0 ? kPlainQuality : kHighQuality))
                        .Shows(Ramps(2 * height, height), kTolerance));
      }
    });
  }
}

}  // namespace
}  // namespace verdiq
