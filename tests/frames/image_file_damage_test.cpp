// Image files that codecs read differently, or not at all, through the factory: uncommon layouts,
// damage that a codec would miss, and bitmap headers that say what their fourth bytes are.
#include <array>
#include <filesystem>
#include <string>

#include "support/frame_fixtures.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// The four quarters of the pictures in images/, as make.sh paints them: 16 columns and 16 rows
// at the top left, premultiplied.
Painter Quarters(const std::array<Rgba, 4>& quarters) {
  constexpr int kQuarterEdge = 16;
  return [=](int x, int y) { return quarters[2 * (y >= kQuarterEdge) + (x >= kQuarterEdge)]; };
}

constexpr std::array<Rgba, 4> Colors(Rgba last) {
  return {{{200, 40, 30}, {30, 160, 60}, {20, 50, 220}, last}};
}
constexpr std::array<Rgba, 4> kColor = Colors({240, 230, 200});
constexpr std::array<Rgba, 4> kHalf = Colors({120, 115, 100, 128});
constexpr std::array<Rgba, 4> kHole = Colors({0, 0, 0, 0});
constexpr std::array<Rgba, 4> kGrey = {
    {{40, 40, 40}, {100, 100, 100}, {170, 170, 170}, {240, 240, 240}}};

std::string Sample(std::string_view name) {
  return ReadFileText((std::filesystem::path(VERDIQ_TEST_IMAGES) / name).u16string());
}

// Numbers of `bytes` bytes each, little-endian or big-endian.
template <int bytes = 4>
std::string Number(std::initializer_list<uint64_t> numbers, bool big_endian = false) {
  std::string text;
  for (const uint64_t number : numbers) {
    for (int i = 0; i < bytes; ++i) {
      text += static_cast<char>(number >> 8 * (big_endian ? bytes - 1 - i : i));
    }
  }
  return text;
}

uint64_t ReadNumber(std::string_view bytes, size_t at, int size, bool big_endian) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) {
    const auto byte = static_cast<uint8_t>(bytes[at + (big_endian ? i : size - 1 - i)]);
    value = value << 8 | byte;
  }
  return value;
}

// Where the word lies that ends a TIFF file's chain of directories.
size_t LastTiffLink(std::string_view tiff) {
  const bool big_endian = tiff[0] == 'M';
  size_t link = 4;
  for (uint64_t directory = 0; (directory = ReadNumber(tiff, link, 4, big_endian)) != 0;) {
    link = directory + 2 + 12 * ReadNumber(tiff, directory, 2, big_endian);
  }
  return link;
}

class ImageFileDamageTest : public testing::Test {
 protected:
  HRESULT TryLoad(std::string_view bytes, std::u16string_view name, ReferencePicture* picture) {
    const std::u16string path = folder_ / name;
    WriteFileText(path, bytes);
    ComPtr<IQFrame> frame;
    const HRESULT result = factory_->FramesCreateFromFile(Bstr(path), frame.Put(), nullptr);
    if (SUCCEEDED(result)) *picture = TestFrame(frame).Picture();
    return result;
  }

  ReferencePicture Load(std::string_view bytes, std::u16string_view name) {
    ReferencePicture picture(eQFCC_ARGB32, 1, 1);
    Require(TryLoad(bytes, name, &picture));
    return picture;
  }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
  const TempFolder folder_;
};

TEST_F(ImageFileDamageTest, UncompressedTilesLoadWithTheirSamplesTogetherOrApart) {
  const struct {
    std::string_view name;
    const std::array<Rgba, 4>& quarters;
  } kCases[] = {
      {"raw_tiles_grey.tif", kGrey},          {"raw_tiles_grey_separate.tif", kGrey},
      {"raw_tiles_rgb.tif", kColor},          {"raw_tiles_rgba.tif", kHalf},
#ifndef _WIN32  // Wine's decoder refuses tiles of several samples stored apart.
      {"raw_tiles_rgb_separate.tif", kColor}, {"raw_tiles_rgba_separate.tif", kHalf},
#endif
  };
  for (const auto& tiles : kCases) {
    SCOPED_TRACE(tiles.name);
    ReferencePicture picture(eQFCC_ARGB32, 1, 1);
    ASSERT_OK(TryLoad(Sample(tiles.name), u"a.tif", &picture));
    EXPECT_TRUE(picture.Shows(Quarters(tiles.quarters), 0));
  }
}

// Some codecs follow the chain without checking it, and read beyond the file.
TEST_F(ImageFileDamageTest, TiffWhoseChainOfDirectoriesLeavesTheFileGivesItsFirstPicture) {
  for (const std::string_view name : {"tiled.tif", "big_endian.tif"}) {
    SCOPED_TRACE(name);
    const std::string whole = Sample(name);
    const bool big_endian = whole[0] == 'M';
    const ReferencePicture first = Load(whole, u"whole.tif");
    const size_t link = LastTiffLink(whole);
    const auto leading_to = [&](uint64_t offset) {
      std::string file = whole;
      file.replace(link, 4, Number({offset}, big_endian));
      return file;
    };
    // A directory at the end of the file: one entry, then a link beyond it.
    std::string second = leading_to(whole.size());
    second += Number<2>({1}, big_endian) + Number<2>({256, 4}, big_endian) +
              Number({1, 1}, big_endian) + Number({0x100000}, big_endian);

    for (const std::string& file : {leading_to(0x100000), leading_to(0x20000000),
                                    leading_to(0x7FFFFFF0), leading_to(whole.size() - 3), second}) {
      ReferencePicture loaded = first;
      ASSERT_OK(TryLoad(file, u"a.tif", &loaded));
      EXPECT_EQ(loaded.bytes, first.bytes);
    }
  }
}

// The word that leads on from the first directory may point anywhere, also into the first picture's
// strips or its own directory. Only that picture is read, and none of its bytes change.
TEST_F(ImageFileDamageTest, TiffGivesItsFirstPictureWhereverItsChainLeads) {
  const std::string whole = Sample("row_strips.tif");
  const ReferencePicture first = Load(whole, u"whole.tif");
  const size_t directory = ReadNumber(whole, 4, 4, /*big_endian=*/false);
  const size_t link = directory + 2 + 12 * ReadNumber(whole, directory, 2, /*big_endian=*/false);
  // Into the first row, into the strips' offsets at the end, and into the directory's own entries.
  for (const uint64_t offset : {uint64_t{8}, uint64_t{whole.size() - 6}, uint64_t{directory + 1}}) {
    SCOPED_TRACE(offset);
    std::string file = whole;
    file.replace(link, 4, Number({offset}));
    ReferencePicture loaded = first;
    ASSERT_OK(TryLoad(file, u"a.tif", &loaded));
    EXPECT_EQ(loaded.bytes, first.bytes);
  }
}

// The system's decoder on Windows reads the 16-bit samples of a big-endian file as little-endian
// ones and reports success, so there such a file is refused.
TEST_F(ImageFileDamageTest, BigEndianDeepTiffShowsItsLittleEndianTwinOrIsRefusedOnWindows) {
  for (const std::string name : {"deep_grey", "deep_rgb", "deep_rgba"}) {
    SCOPED_TRACE(name);
    const ReferencePicture little = Load(Sample(name + ".tif"), u"little.tif");
    ReferencePicture big = little;
    const HRESULT result = TryLoad(Sample(name + "_big_endian.tif"), u"big.tif", &big);
#ifdef _WIN32
    EXPECT_RESULT(result, E_FAIL);
#else
    ASSERT_OK(result);
    EXPECT_EQ(big.bytes, little.bytes);
#endif
  }
}

// Some codecs decode a damaged picture without a word, so a file fails by its checksums alone.
TEST_F(ImageFileDamageTest, PngWhoseChunkFailsItsChecksumLosesIt) {
  const std::string whole = Sample("palette.png");
  const struct {
    std::string_view type;
    HRESULT result;
    const std::array<Rgba, 4>& quarters;
  } kChunks[] = {
      {"IHDR", E_FAIL, kHole}, {"PLTE", E_FAIL, kHole},
      {"tRNS", S_OK, kColor},  // The hole is left with the colour under it.
      {"IDAT", E_FAIL, kHole}, {"IEND", E_FAIL, kHole},
  };
  for (const auto& chunk : kChunks) {
    SCOPED_TRACE(chunk.type);
    const size_t type_at = whole.find(chunk.type);
    ASSERT_NE(type_at, std::string::npos);
    std::string damaged = whole;
    damaged[type_at + 4 + ReadNumber(whole, type_at - 4, 4, /*big_endian=*/true)] ^= 1;
    ReferencePicture picture(eQFCC_ARGB32, 1, 1);
    EXPECT_RESULT(TryLoad(damaged, u"a.png", &picture), chunk.result);
    if (chunk.result == S_OK) {
      EXPECT_TRUE(picture.Shows(Quarters(chunk.quarters), 0));
    }
  }
  // A chunk whose type is no longer four letters is no chunk to drop.
  std::string renamed = whole;
  renamed[whole.find("tRNS") + 1] = '\xD2';
  ReferencePicture picture(eQFCC_ARGB32, 1, 1);
  EXPECT_RESULT(TryLoad(renamed, u"a.png", &picture), E_FAIL);
}

// A 32-bit BMP of 2 x 2 pixels with a header of `header_bytes`, channel masks, and an alpha mask
// when `alpha_mask` is set; `fourths` are the fourth bytes in display order.
std::string Bmp32WithMasks(uint32_t header_bytes, bool alpha_mask, std::array<uint8_t, 4> fourths) {
  constexpr uint32_t kMasks = 3;
  constexpr uint32_t kSrgb = 0x73524742;  // "BGRs", the colour space of the larger headers.
  const uint32_t offset = 14 + header_bytes;
  std::string header = Number({header_bytes, 2, 2}) + Number<2>({1, 32}) +
                       Number({kMasks, 16, 0, 0, 0, 0}) +
                       Number({0xFF0000, 0xFF00, 0xFF, alpha_mask ? 0xFF000000 : 0, kSrgb});
  header.resize(header_bytes);
  const std::array<std::array<uint8_t, 3>, 4> colors = {
      {{30, 40, 200}, {60, 160, 30}, {0, 0, 0}, {9, 9, 9}}};
  std::string pixels;
  for (const int index : {2, 3, 0, 1}) {
    pixels.append(colors[index].begin(), colors[index].end());
    pixels += static_cast<char>(fourths[index]);
  }
  return "BM" + Number({offset + 16, 0, offset}) + header + pixels;
}

TEST_F(ImageFileDamageTest, BmpWithAnAlphaMaskIsOpaqueWhenItsAlphaIsAllZero) {
  constexpr std::array<uint8_t, 4> kZero = {0, 0, 0, 0};
  constexpr std::array<uint8_t, 4> kSome = {255, 128, 0, 9};
  const auto shown = [](const std::array<uint8_t, 4>& alpha) -> Painter {
    return [=](int x, int y) {
      constexpr uint8_t kBgr[4][3] = {{30, 40, 200}, {60, 160, 30}, {0, 0, 0}, {9, 9, 9}};
      const auto [b, g, r] = kBgr[2 * y + x];
      const int a = alpha[2 * y + x];
      const auto times_alpha = [&](int channel) { return (channel * a + 127) / 255; };
      return Rgba{times_alpha(r), times_alpha(g), times_alpha(b), a};
    };
  };
  constexpr std::array<uint8_t, 4> kOpaque = {255, 255, 255, 255};
  for (const uint32_t header_bytes : {56U, 108U, 124U}) {
    for (const std::u16string_view name : {u"a.bmp", u"a.dat"}) {
      SCOPED_TRACE(testing::Message() << header_bytes << (name == u"a.bmp" ? " .bmp" : " .dat"));
      EXPECT_TRUE(Load(Bmp32WithMasks(header_bytes, true, kZero), name).Shows(shown(kOpaque), 0));
      EXPECT_TRUE(Load(Bmp32WithMasks(header_bytes, true, kSome), name).Shows(shown(kSome), 0));
      // Without an alpha mask the fourth bytes carry nothing.
      EXPECT_TRUE(Load(Bmp32WithMasks(header_bytes, false, kSome), name).Shows(shown(kOpaque), 0));
    }
  }
}

}  // namespace
}  // namespace verdiq
