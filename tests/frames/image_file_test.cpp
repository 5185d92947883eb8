/*
 * Checks LoadImageFile and SaveImageFile against pictures whose pixels are known. Files from the
 * sample folder are loaded and compared by ExpectQuarters, which turns a pixel's position into one
 * of four colours. Pictures held in memory go through SaveAndLoad, which writes into the fixture's
 * temporary folder and reads the file back. LoadBytes serves the tests of damage: it stores cut or
 * altered bytes under the sample's own name and hands back only the result code.
 */
#include "frames/image_file.h"

#include <array>
#include <filesystem>

#include "platform/unicode.h"
#include "support/check.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

using namespace std::string_view_literals;

// Top left, top right, bottom left and bottom right, premultiplied; see images/make.sh.
using Quarters = std::array<Bgra, 4>;

constexpr Bgra Grey(uint8_t level) { return {level, level, level, 255}; }
constexpr Quarters Colors(Bgra last) {
  return {{{30, 40, 200, 255}, {60, 160, 30, 255}, {220, 50, 20, 255}, last}};
}
constexpr Quarters kColor = Colors({200, 230, 240, 255});
// Premultiplied, so 100 at alpha 128 stands for a straight 100 * 255 / 128 = 199, the value
// kOpaque expects once the alpha is gone.
constexpr Quarters kHalf = Colors({100, 115, 120, 128});
constexpr Quarters kHole = Colors({0, 0, 0, 0});
constexpr Quarters kGrey = {Grey(40), Grey(100), Grey(170), Grey(240)};
constexpr Quarters kGreyHalf = {Grey(40), Grey(100), Grey(170), {120, 120, 120, 128}};
constexpr Quarters kMono = {Grey(0), Grey(255), Grey(255), Grey(0)};

// Neither side is a multiple of 8, so rows of 1-bit pixels end inside a byte. The sides differ, so
// swapping them fails HasSize.
constexpr int kWidth = 35;
constexpr int kHeight = 34;
constexpr int kQuarterEdge = 16;

struct Sample {
  std::u16string_view name;
  Quarters quarters;
  // Largest difference allowed in any channel, alpha included; 0 demands exact pixels and compares
  // the edges too.
  int tolerance = 0;
};

constexpr Sample kSamples[] = {
    {u"progressive.jpg", kColor, 3}, {u"cmyk.jpg", kColor, 3},       {u"grey.jpg", kGrey, 1},
    {u"palette.png", kHole},         {u"grey_alpha.png", kGreyHalf}, {u"deep.png", kHalf},
    {u"interlaced.png", kColor},     {u"mono.png", kMono},           {u"interlaced.gif", kHole},
    {u"big_endian.tif", kHalf},      {u"grey_alpha.tif", kGreyHalf}, {u"tiled.tif", kColor},
    {u"1_bit.bmp", kMono},           {u"4_bit_core.bmp", kColor},    {u"8_bit_runs.bmp", kColor},
    {u"16_bit.bmp", kColor, 8},      {u"24_bit.bmp", kColor},        {u"32_bit_masks.bmp", kHalf},
};

std::u16string SamplePath(std::u16string_view name) {
  return (std::filesystem::path(VERDIQ_TEST_IMAGES) / name).u16string();
}

int Distance(Bgra a, Bgra b) {
  return std::max({std::abs(a.blue - b.blue), std::abs(a.green - b.green), std::abs(a.red - b.red),
                   std::abs(a.alpha - b.alpha)});
}

// Lossy files blur the quarters' edges, so with a tolerance the pixels beside those are left out.
void ExpectQuarters(const Raster& picture, const Quarters& quarters, int tolerance) {
  ASSERT_TRUE(picture.HasSize(kWidth, kHeight));
  // With a tolerance, columns and rows 13 to 19 are left out.
  const auto blurred = [&](int at) { return tolerance > 0 && std::abs(at - kQuarterEdge) < 4; };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (blurred(x) || blurred(y)) continue;
      // The comparisons count as 0 or 1: x = 20, y = 5 gives index 1, top right.
      const Bgra expected = quarters[2 * (y >= kQuarterEdge) + (x >= kQuarterEdge)];
      ASSERT_LE(Distance(picture.Row(y)[x], expected), tolerance) << "at " << x << ", " << y;
    }
  }
}

// Another format reinterprets the same bytes: as eQFCC_RGB32 the alpha byte stops counting. The
// raster must outlive the view, which is built on its pixel pointer.
ConstPictureView ViewOf(const Raster& picture, eQFCC format = eQFCC_ARGB32) {
  ConstPictureView view = *ViewPicture(VidPropsOfRaster(picture), picture.Pixels().data());
  view.format = format;
  return view;
}

class ImageFileTest : public testing::Test {
 protected:
  HRESULT LoadBytes(std::u16string_view name, std::string_view bytes) {
    WriteFileText(folder_ / name, bytes);
    Raster picture;
    return LoadImageFile(folder_ / name, &picture);
  }

  Raster SaveAndLoad(const ConstPictureView& picture, std::u16string_view name) {
    Raster loaded;
    // ASSERT macros return without a value, so a function that returns a Raster has to use EXPECT;
    // the caller's comparison still runs after a failure.
    EXPECT_OK(SaveImageFile(picture, BmpRowOrder::kTopDown, folder_ / name));
    EXPECT_OK(LoadImageFile(folder_ / name, &loaded));
    return loaded;
  }

  TempFolder folder_;
};

TEST_F(ImageFileTest, LoadsTheFilesOfAnotherProgram) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(Utf16ToUtf8(sample.name));
    Raster picture;
    EXPECT_OK(LoadImageFile(SamplePath(sample.name), &picture));
    ExpectQuarters(picture, sample.quarters, sample.tolerance);
  }
}

#ifndef _WIN32  // Wine's decoder refuses 16-bit grey with alpha.
// TIFF tile sides are multiples of 16 and 35 and 34 are not, so the last tiles reach past the
// right and bottom edges.
TEST_F(ImageFileTest, DeepGreyKeepsItsAlphaInTilesThatOverhangThePicture) {
  Raster picture;
  ASSERT_OK(LoadImageFile(SamplePath(u"deep_grey_tiles.tif"), &picture));
  ExpectQuarters(picture, kGreyHalf, 0);
}
#endif

TEST_F(ImageFileTest, PictureSurvivesEachFormatWithTheAlphaThatItHas) {
  constexpr Quarters kOverBlack = Colors({100, 115, 120, 255});
  constexpr Quarters kOpaque = Colors({199, 229, 239, 255});
  constexpr Sample kSaved[] = {
      {u"a.PNG", kHalf},          {u"a.tif", kHalf},
      {u"a.tiff", kHalf},         {u"a.bmp", kHalf},
      {u"a.gif", kOpaque},        {u"a.dat", kOpaque},
      {u"a.jpg", kOverBlack, 12}, {u"\u00E9.jpeg", kOverBlack, 12},
  };
  Raster half;
  ASSERT_OK(LoadImageFile(SamplePath(u"deep.png"), &half));
  for (const Sample& saved : kSaved) {
    SCOPED_TRACE(Utf16ToUtf8(saved.name));
    ExpectQuarters(SaveAndLoad(ViewOf(half), saved.name), saved.quarters, saved.tolerance);
    // Writes over the file just saved. With the alpha byte ignored, each format must give the
    // premultiplied colours as opaque.
    ExpectQuarters(SaveAndLoad(ViewOf(half, eQFCC_RGB32), saved.name), kOverBlack, saved.tolerance);
  }
  Raster hole;
  ASSERT_OK(LoadImageFile(SamplePath(u"palette.png"), &hole));
  // GIF has no partial alpha, but a fully transparent pixel must survive.
  ExpectQuarters(SaveAndLoad(ViewOf(hole), u"hole.gif"), kHole, 0);
}

TEST_F(ImageFileTest, EveryPremultipliedValueComesBackFromAPng) {
  Raster picture(256, 256);
  for (int alpha = 0; alpha < 256; ++alpha) {
    for (int x = 0; x < 256; ++x) {
      // A premultiplied level cannot exceed its alpha, so row 3 holds 0, 1, 2 and then 3 to its
      // end. PNG stores straight colour: level 1 at alpha 3 becomes 85 and must return as 1.
      const auto level = static_cast<uint8_t>(std::min(x, alpha));
      picture.Row(alpha)[x] = {level, 0, level, static_cast<uint8_t>(alpha)};
    }
  }
  EXPECT_TRUE(
      std::ranges::equal(SaveAndLoad(ViewOf(picture), u"a.png").Pixels(), picture.Pixels()));
}

TEST_F(ImageFileTest, GifOfManyColoursStaysCloseToThem) {
  // Holds 4096 different colours against the 256 of a GIF palette, so only closeness can be asked
  // for.
  Raster picture(64, 64);
  for (uint8_t y = 0; y < 64; ++y) {
    for (uint8_t x = 0; x < 64; ++x) {
      picture.Row(y)[x] = {static_cast<uint8_t>(4 * x), static_cast<uint8_t>(4 * y), 77, 255};
    }
  }
  const auto is_close = [](Bgra a, Bgra b) { return Distance(a, b) <= 8; };
  EXPECT_TRUE(std::ranges::equal(SaveAndLoad(ViewOf(picture), u"a.gif").Pixels(), picture.Pixels(),
                                 is_close));
}

TEST_F(ImageFileTest, TruncatedFilesFailInSilence) {
  // Captures the whole loop, since image libraries may print warnings of their own.
  testing::internal::CaptureStderr();
  for (const Sample& sample : kSamples) {
    const std::string whole = ReadFileText(SamplePath(sample.name));
    for (const size_t eighths : {0, 1, 3, 5, 7}) {
      const size_t kept = whole.size() * eighths / 8;
      EXPECT_TRUE(FAILED(LoadBytes(sample.name, whole.substr(0, kept))))
          << Utf16ToUtf8(sample.name) << " cut to " << kept;
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Each of these would take a gigabyte, and is refused as damaged before anything is allocated.
TEST_F(ImageFileTest, HeaderCannotClaimMorePixelsThanTheFileHolds) {
  struct Forgery {
    std::u16string_view name;
    std::string_view honest;
    std::string_view forged;
  };
  // The sv suffix keeps the zero bytes, at which a plain literal would end. The honest bytes hold
  // 35 and 34 as 0x23 and 0x22 in each format's order. Forged sides are 0x7F00 = 32512, except in
  // 24_bit.bmp, whose height becomes the lowest 32-bit integer, which cannot be negated without
  // overflow.
  constexpr Forgery kForgeries[] = {
      {u"deep.png", "\0\0\0\x23\0\0\0\x22"sv, "\0\0\x7F\0\0\0\x7F\0"sv},
      {u"progressive.jpg", "\0\x22\0\x23"sv, "\x7F\0\x7F\0"sv},
      {u"interlaced.gif", "\x23\0\x22\0"sv, "\0\x7F\0\x7F"sv},
      {u"grey_alpha.tif", "\x23\0\0\0\1\1\3\0\1\0\0\0\x22\0"sv,
       "\0\x7F\0\0\1\1\3\0\1\0\0\0\0\x7F"sv},
      {u"24_bit.bmp", "\x23\0\0\0\x22\0\0\0"sv, "\xFF\xFF\xFF\x7F\0\0\0\x80"sv},
      {u"8_bit_runs.bmp", "\x23\0\0\0\x22\0\0\0"sv, "\0\x7F\0\0\0\x7F\0\0"sv},
  };
  for (const Forgery& forgery : kForgeries) {
    std::string bytes = ReadFileText(SamplePath(forgery.name));
    // Equal lengths keep later offsets in place. If the pattern is absent, find returns npos and
    // replace throws, so a changed sample cannot go unnoticed.
    bytes.replace(bytes.find(forgery.honest), forgery.honest.size(), forgery.forged);
    EXPECT_RESULT(LoadBytes(forgery.name, bytes), E_FAIL) << Utf16ToUtf8(forgery.name);
  }
}

TEST_F(ImageFileTest, ReadsFourBitRunsWithMovesAndSinglePixels) {
  constexpr std::string_view kFile =
      "BM\0\0\0\0\0\0\0\0\x42\0\0\0"
      "\x28\0\0\0\4\0\0\0\2\0\0\0\1\0\4\0\2\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\3\0\0\0\0\0\0\0"
      "\0\0\0\0\x64\x64\x64\0\xC8\xC8\xC8\0"
      "\x09\x12\0\0"                 // A run that overshoots the bottom row.
      "\0\2\1\0\0\3\x22\x10\0\1"sv;  // One pixel skipped, then three single ones.
  WriteFileText(folder_ / u"runs.bmp", kFile);
  Raster picture;
  ASSERT_OK(LoadImageFile(folder_ / u"runs.bmp", &picture));
  // Top row first, though the file stores the bottom row first. The skipped pixel keeps colour 0.
  constexpr std::array kExpected = {Grey(0),   Grey(200), Grey(200), Grey(100),
                                    Grey(100), Grey(200), Grey(100), Grey(200)};
  EXPECT_TRUE(std::ranges::equal(picture.Pixels(), kExpected));
}

}  // namespace
}  // namespace verdiq
