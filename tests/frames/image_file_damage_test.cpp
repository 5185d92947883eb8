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
constexpr std::array<Rgba, 4> kGrey = {
    {{40, 40, 40}, {100, 100, 100}, {170, 170, 170}, {240, 240, 240}}};

std::string Sample(std::string_view name) {
  return ReadFileText((std::filesystem::path(VERDIQ_TEST_IMAGES) / name).u16string());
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

}  // namespace
}  // namespace verdiq
