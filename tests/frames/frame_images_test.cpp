// Image files and bitmaps through the frame and factory interfaces.
#include <array>
#include <filesystem>
#include <string>

#include "pixels/pixel_format.h"
#include "support/frame_fixtures.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include "verdiq/linux/bitmaps.h"
#endif

namespace verdiq {
namespace {

using namespace std::string_view_literals;

// These tests send pictures through image files and bitmaps and compare what comes back with the
// painter that defines the expected pixels. Most paint a frame from `ramps_`, save it or take its
// bitmap, read that again with `Load` or `FromBitmap`, and check it with `Shows` under a tolerance
// fitting the conversions on the way. `Bmp32`, `Tiff` and `MakeBitmap` build inputs byte by byte
// where the exact stored data matters. A test that gets a bitmap owns it and has to pass it to
// `DeleteBitmap` itself. Tests that expect a refusal call the factory or frame directly, to see
// the result code.
constexpr int kWidth = 38;
constexpr int kHeight = 20;

#ifdef _WIN32
bool DeleteBitmap(int64_t bitmap) { return DeleteObject(FromAddress<void>(bitmap)); }

int64_t MakeBitmap(const ReferencePicture& top_down, int bits_per_pixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = top_down.props.nWidth;
  // A negative height makes the rows of the bitmap top-down, so the height of a top-down picture
  // goes in with its sign unchanged.
  info.bmiHeader.biHeight = top_down.props.nHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits_per_pixel);
  void* rows = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &rows, nullptr, 0);
  // The rows are copied in one piece, so the padding of the picture's rows must equal that of the
  // bitmap: 38 pixels of 24 bits are 114 bytes, padded to 116.
  std::ranges::copy(top_down.bytes, static_cast<uint8_t*>(rows));
  return ToAddress(bitmap);
}
#else
bool DeleteBitmap(int64_t bitmap) { return DeleteMemoryBitmap(bitmap); }

int64_t MakeBitmap(const ReferencePicture& top_down, int bits_per_pixel) {
  // The callers pass top-down pictures, whose height is negative, so the sign is turned here: -20
  // goes in as 20.
  return CreateMemoryBitmap(top_down.props.nWidth, -top_down.props.nHeight, bits_per_pixel,
                            top_down.bytes.data());
}
#endif

// Little-endian numbers of `bytes` bytes each.
template <int bytes = 4>
std::string Le(std::initializer_list<uint32_t> numbers) {
  std::string text;
  for (const uint32_t number : numbers) {
    // The multiplication binds before the shift, so byte `i` is `number >> (8 * i)`. With two
    // bytes, 42 becomes 2A 00 and any higher bits are dropped.
    for (int i = 0; i < bytes; ++i) text += static_cast<char>(number >> 8 * i);
  }
  return text;
}

// The four pixels of a 2 x 2 picture in display order, as blue, green, red and a fourth byte.
using FourPixels = std::array<std::array<uint8_t, 4>, 4>;

// A 32-bit BMP file as many writers make one: a 40-byte header, rows from the bottom up, and
// channel masks without an alpha mask when `masks` is set.
std::string Bmp32(const FourPixels& pixels, bool masks) {
  // The pixels start after both headers and the optional masks: at 54 without masks, at 66 with
  // them. The 16 bytes of the four pixels follow, for a file of 70 or 82 bytes.
  const uint32_t offset = 14 + 40 + (masks ? 12 : 0);
  std::string file = "BM" + Le({offset + 16, 0, offset, 40, 2, 2}) + Le<2>({1, 32}) +
                     Le({masks ? 3U : 0U, 16, 0, 0, 0, 0});
  if (masks) file += Le({0xFF0000, 0xFF00, 0xFF});
  // The height in the header is positive, which means rows from the bottom up, so the lower row
  // (pixels 2 and 3) is written first.
  for (const int index : {2, 3, 0, 1}) file.append(pixels[index].begin(), pixels[index].end());
  return file;
}

// The painter keeps its own copy of `pixels`, so it may outlive the argument. It also swaps the
// stored blue, green, red order into that of `Rgba`.
Painter ShowFour(const FourPixels& pixels, bool opaque) {
  return [=](int x, int y) {
    const auto [b, g, r, fourth] = pixels[2 * y + x];
    return Rgba{r, g, b, opaque ? 255 : fourth};
  };
}

// An uncompressed RGB TIFF of 3 x 2 pixels whose Orientation tag says `orientation`.
std::string Tiff(uint32_t orientation, std::string_view pixels) {
  enum : uint16_t { kShort = 3, kLong = 4 };
  constexpr uint32_t kEntries = 11;
  // Offsets are counted from the file's start: 8 bytes of header, 2 for the entry count, 11
  // entries of 12 bytes and 4 for the next directory give 146. The three 16-bit sample sizes there
  // take 6 bytes, so the pixels start at 152. A new entry needs `kEntries` raised, or both offsets
  // are off.
  constexpr uint32_t kBits = 8 + 2 + kEntries * 12 + 4;
  constexpr uint32_t kPixels = kBits + 6;
  // An entry with one value holds it in its last four bytes. As the file is little-endian, a short
  // written as four bytes still has its two bytes where a reader looks for them.
  const auto entry = [](uint32_t tag, uint32_t type, uint32_t value) {
    return Le<2>({tag, type}) + Le({1, value});
  };
  // Entry 258 is written by hand because its three shorts do not fit into four bytes, so it holds
  // the offset `kBits` instead. Tags must stay in ascending order. The strip length of 18 is 3 x 2
  // pixels of 3 bytes.
  return "II" + Le<2>({42}) + Le({8}) + Le<2>({kEntries}) + entry(256, kShort, 3) +
         entry(257, kShort, 2) + Le<2>({258, kShort}) + Le({3, kBits}) + entry(259, kShort, 1) +
         entry(262, kShort, 2) + entry(273, kLong, kPixels) + entry(274, kShort, orientation) +
         entry(277, kShort, 3) + entry(278, kShort, 2) + entry(279, kLong, 18) +
         entry(284, kShort, 1) + Le({0}) + Le<2>({8, 8, 8}) + std::string(pixels);
}

// GoogleTest makes a new fixture for each test, so tests can reuse names such as a.png without
// seeing each other's files.
class FrameImagesTest : public testing::Test {
 protected:
  // A failed load ends up in `Require` and its code is not returned, so a test of a refusal has to
  // call the factory itself.
  TestFrame Load(std::u16string_view path, std::u16string_view props = {}) {
    ComPtr<IQVFrame> frame;
    Require(Query<IQVFactory>(factory_)->QVCreateFromFile(Bstr(path), frame.Put(), Bstr(props)));
    return frame;
  }

  TestFrame FromBitmap(int64_t bitmap) {
    ComPtr<IQVFrame> frame;
    Require(Query<IQVFactory>(factory_)->QVCreateFromMemory(bitmap, frame.Put(), nullptr));
    return frame;
  }

  // The sign of `height` chooses the row order only. The painter works in display coordinates, so
  // the same `ramps_` is expected for both signs.
  TestFrame MakeRamps(eQFCC format, int height = kHeight) {
    return MakeFrame(*factory_, format, kWidth, height, ramps_);
  }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
  const Painter ramps_ = Ramps(kWidth, kHeight);
  const TempFolder folder_;
  // This must be declared after `folder_`, because members are initialised in order of declaration
  // and the path is made from the folder.
  const std::u16string png_ = folder_ / u"a.png";
};

TEST_F(FrameImagesTest, FilesAndBitmapsShowTheFrameTheRightWayUp) {
  for (const eQFCC format : kTwelveFormats) {
    const bool rgb = IsRGBPixelFormat(format);
    // Only RGB formats are also tried with top-down rows; the others get the positive height both
    // times.
    for (const int height : {kHeight, rgb ? -kHeight : kHeight}) {
      SCOPED_TRACE(FormatName(format) + " " + std::to_string(height));
      const TestFrame frame = MakeRamps(format, height);
      // RGB formats may lose a rounding step, while the others also go through a colour conversion
      // and need more room.
      const int tolerance = rgb ? 1 : 12;

      // This interface hands out the bitmap in 32 bits, unlike `FrameVideoGetHbitmap`, which fills
      // 64; the value is widened when passed on.
      int32_t bitmap = 0;
      ASSERT_OK(frame.qv->QVVideoGetHbitmap(&bitmap));
      EXPECT_TRUE(FromBitmap(bitmap).Picture().Shows(ramps_, tolerance));
      EXPECT_TRUE(DeleteBitmap(bitmap));

      // Frames of this format give a bitmap but refuse to be saved, as
      // `FailedSavesSayWhyAndLeaveTheOldFile` checks.
      if (format == eQFCC_r210) continue;
      for (const std::u16string& path : {png_, folder_ / u"a.bmp"}) {
        ASSERT_OK(frame.qv->QVVideoSaveToFile(Bstr(path)));
        EXPECT_TRUE(Load(path).Picture().Shows(ramps_, tolerance));
      }
    }
  }
}

TEST_F(FrameImagesTest, PropsChooseFormatRowOrderAndAudio) {
  ASSERT_OK(MakeRamps(eQFCC_RGB24)->FrameVideoSaveToFile(Bstr(png_)));
  const struct {
    std::u16string_view props;
    eQFCC format;
    int height;
  } kCases[] = {
      {u"", eQFCC_ARGB32, -kHeight},
      {u"bottom-top=true", eQFCC_ARGB32, kHeight},
      {u"pixel_format=RGB24", eQFCC_RGB24, -kHeight},
      {u"pixel_format=UYVY bottom-top=true", eQFCC_UYVY, kHeight},
  };
  // A file loads top-down, with a negative height, unless the props ask for `bottom-top`. The
  // picture shown must be the same either way; the tolerance of 8 leaves room for the UYVY case.
  for (const auto& wanted : kCases) {
    const TestFrame frame = Load(png_, wanted.props);
    EXPECT_EQ(frame.VideoProps().fccType, wanted.format);
    EXPECT_EQ(frame.VideoProps().nHeight, wanted.height);
    EXPECT_TRUE(frame.Picture().Shows(ramps_, 8));
  }
  // Ten samples of four bytes each make 40 bytes.
  EXPECT_EQ(Load(png_, u"audio_samples=10").Info().audio_size, 40);
}

TEST_F(FrameImagesTest, CutIsSavedWithoutShearAndBmpKeepsItsBytes) {
  // The cut is 16 x 10 pixels, so its rows hold 64 bytes where those of the source hold 152.
  // Saving with the wrong row step would slant the picture.
  const tagRECT rect{8, 4, 24, 14};
  ComPtr<IQFrame> cut;
  ASSERT_OK(MakeRamps(eQFCC_ARGB32, -kHeight)->FrameCut(0, &rect, cut.Put()));
  for (const std::u16string& path : {png_, folder_ / u"a.bmp"}) {
    ASSERT_OK(cut->FrameVideoSaveToFile(Bstr(path)));
    // Pixel (0, 0) of the cut is (8, 4) of the source, so the painter is shifted. Both file types
    // are lossless, hence no tolerance.
    EXPECT_TRUE(Load(path).Picture().Shows([&](int x, int y) { return ramps_(x + 8, y + 4); }, 0));
  }

  // Letters as channel values make the pixel readable at the end of the expected file, as "BGR!".
  const TestFrame odd = MakeFrame(*factory_, eQFCC_ARGB32, 1, -1, Solid({'R', 'G', 'B', '!'}));
  ASSERT_OK(odd->FrameVideoSaveToFile(Bstr(folder_ / u"a.bmp")));
  // The file has 14 + 40 + 4 = 58 bytes (3A), with the pixel at 54 (36). The height is stored as
  // -1, four FF bytes, since the frame is top-down.
  constexpr char kFile[] =
      "BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\xFF\xFF\xFF\xFF\1\0\x20\0\0\0\0\0\4\0\0\0"
      "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0BGR!";
  // The length is given because the text contains zeros, and is one less than the array to leave
  // out the terminator.
  EXPECT_EQ(ReadFileText(folder_ / u"a.bmp"), std::string(kFile, sizeof(kFile) - 1));
}

TEST_F(FrameImagesTest, Bmp32IsOpaqueUnlessItsFourthBytesCanBeAlpha) {
  constexpr FourPixels kUnused = {{{30, 40, 200, 0}, {60, 160, 30, 0}, {0, 0, 0, 0}, {9, 9, 9, 0}}};
  // No colour here exceeds its fourth byte, as in premultiplied alpha: 80 beside 128, 9 beside 9.
  // In `kUnused` the fourth bytes are all zero beside colours up to 200.
  constexpr FourPixels kAlpha = {
      {{30, 40, 200, 255}, {30, 80, 10, 128}, {0, 0, 0, 0}, {9, 9, 9, 9}}};
  const std::u16string path = folder_ / u"a.bmp";
  for (const bool masks : {false, true}) {
    SCOPED_TRACE(masks ? "with masks" : "plain");
    WriteFileText(path, Bmp32(kUnused, masks));
    EXPECT_TRUE(Load(path).Picture().Shows(ShowFour(kUnused, /*opaque=*/true), 0));
    WriteFileText(path, Bmp32(kAlpha, masks));
    EXPECT_TRUE(Load(path).Picture().Shows(ShowFour(kAlpha, /*opaque=*/false), 0));
  }
}

// The rows come as the file stores them, the first on top, whatever its Orientation says.
TEST_F(FrameImagesTest, TiffOrientationLeavesTheStoredPictureAsItIs) {
  // The `sv` suffix keeps the zeros in the text; without it the view would end after the first
  // byte.
  constexpr std::string_view kStored = "\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\0\0\xFF\xFF\x80\x80\x80"sv;
  const auto stored = [&](int x, int y) {
    const auto at = static_cast<size_t>(3 * (3 * y + x));
    // The cast to `uint8_t` comes first because `char` may be signed, and FF would then become -1
    // instead of 255.
    const auto sample = [&](size_t i) { return static_cast<int>(uint8_t(kStored[at + i])); };
    return Rgba{sample(0), sample(1), sample(2)};
  };
  const std::u16string path = folder_ / u"a.tif";
  for (uint32_t orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    WriteFileText(path, Tiff(orientation, kStored));
    const TestFrame frame = Load(path);
    // Orientations 5 to 8 exchange width and height, so a loader that applied them would show a
    // width of 2.
    EXPECT_EQ(frame.VideoProps().nWidth, 3);
    EXPECT_TRUE(frame.Picture().Shows(stored, 0));
  }
}

// A cut of a JPEG file that lost its end marker and nothing else shows the whole picture, where the
// decoder can tell that the last scan lost nothing: not under Windows, and nowhere for arithmetic
// coding. Every other cut is refused, at every length, whether it ends inside a scan, between
// scans or in a restart interval.
TEST_F(FrameImagesTest, CutJpegShowsTheWholePictureOrIsRefused) {
#ifdef _WIN32
  constexpr bool kDecoderTellsLostData = false;
#else
  constexpr bool kDecoderTellsLostData = true;
#endif
  struct Case {
    std::u16string_view name;
    bool loads_without_end_marker;
  };
  constexpr Case kCases[] = {
      {u"baseline.jpg", kDecoderTellsLostData},
      {u"restarts.jpg", kDecoderTellsLostData},
      {u"progressive.jpg", kDecoderTellsLostData},
      {u"progressive_restarts.jpg", kDecoderTellsLostData},
      {u"scan_per_component.jpg", kDecoderTellsLostData},
      {u"grey.jpg", kDecoderTellsLostData},
      {u"cmyk.jpg", kDecoderTellsLostData},
      {u"arithmetic.jpg", false},
  };
  constexpr size_t kEndMarkerBytes = 2;
  constexpr size_t kSignatureBytes = 3;
  for (const auto& [name, loads_without_end_marker] : kCases) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const std::string whole =
        ReadFileText((std::filesystem::path(VERDIQ_TEST_IMAGES) / name).u16string());
    ASSERT_TRUE(whole.ends_with("\xFF\xD9"));
    WriteFileText(folder_ / u"whole.jpg", whole);
    // The whole file goes through the same decoder, so a cut that loads must match it byte for
    // byte, without tolerance.
    const std::vector<uint8_t> picture = Load(folder_ / u"whole.jpg").Picture().bytes;

    const std::u16string path = folder_ / u"cut.jpg";
    // Wrong lengths are collected so that one failure lists them all, rather than one failure for
    // each of many cuts.
    std::vector<size_t> wrong_cuts;  // By the number of bytes cut off.
    // The shortest file tried still has its three signature bytes. Cuts of 1 and 2 bytes damage
    // just the end marker; longer ones reach the data before it.
    for (size_t cut = 1; cut <= whole.size() - kSignatureBytes; ++cut) {
      WriteFileText(path, std::string_view(whole).substr(0, whole.size() - cut));
      ComPtr<IQVFrame> frame;
      const HRESULT result =
          Query<IQVFactory>(factory_)->QVCreateFromFile(Bstr(path), frame.Put(), nullptr);
      const bool loads = cut <= kEndMarkerBytes && loads_without_end_marker;
      const bool right =
          loads ? result == S_OK && TestFrame(frame).Picture().bytes == picture : result == E_FAIL;
      if (!right) wrong_cuts.push_back(cut);
    }
    EXPECT_EQ(wrong_cuts, std::vector<size_t>{});
  }
}

TEST_F(FrameImagesTest, ColourNameMakesASolidFrame) {
  const TestFrame red = Load(u"red");
  EXPECT_EQ(red.VideoProps().eVideoFormat, eQVF_NTSC);
  EXPECT_EQ(red.VideoProps().nHeight, -486);
  EXPECT_TRUE(red.Picture().Shows(Solid({255, 0, 0}), 0));
  EXPECT_TRUE(Load(u"#00F", u"pixel_format=YUY2").Picture().Shows(Solid({0, 0, 255}), 2));
}

TEST_F(FrameImagesTest, BitmapOf24BitsStaysRgb24UntilItIsDeleted) {
  const int64_t bitmap = MakeBitmap({eQFCC_RGB24, kWidth, -kHeight, ramps_}, 24);
  const TestFrame frame = FromBitmap(bitmap);
  EXPECT_EQ(frame.VideoProps().fccType, eQFCC_RGB24);
  EXPECT_TRUE(frame.Picture().Shows(ramps_, 0));

  // The frame's pixels are compared before this, so the test does not depend on them once the
  // bitmap is gone. Afterwards the same handle must be refused.
  ASSERT_TRUE(DeleteBitmap(bitmap));
  ComPtr<IQFrame> none;
  EXPECT_RESULT(factory_->FramesCreateFromMemory(bitmap, none.Put(), nullptr), E_INVALIDARG);
}

TEST_F(FrameImagesTest, BitmapOf32BitsIsOpaqueUnlessItsFourthBytesCanBeAlpha) {
  const Painter clear = [&](int x, int y) {
    Rgba color = ramps_(x, y);
    color.a = 0;
    return color;
  };
  // Only the top left pixel is fully transparent, which is enough for the fourth bytes to count as
  // alpha. In `clear` they are zero everywhere, and the picture has to show as opaque.
  const Painter holed = [&](int x, int y) { return x + y == 0 ? Rgba{0, 0, 0, 0} : ramps_(x, y); };
  const struct {
    const Painter& stored;
    const Painter& shown;
  } kCases[] = {{clear, ramps_}, {holed, holed}};
  for (const auto& bitmap_case : kCases) {
    const int64_t bitmap = MakeBitmap({eQFCC_ARGB32, kWidth, -kHeight, bitmap_case.stored}, 32);
    EXPECT_TRUE(FromBitmap(bitmap).Picture().Shows(bitmap_case.shown, 0));
    EXPECT_TRUE(DeleteBitmap(bitmap));
  }
}

TEST_F(FrameImagesTest, Rgb565MakesABitmapButNoFile) {
  // Red fills the top five bits and green the middle six, so both are at full strength and convert
  // to 255 exactly.
  const uint16_t pixels[] = {0xF800, 0x07E0};
  // YUY2 also takes two bytes per pixel, so its props describe the same memory layout and only the
  // format needs changing.
  Q_VID_PROPS props = ReferencePicture(eQFCC_YUY2, 2, 1).props;
  props.fccType = kFccRgb565;
  ComPtr<IQFrame> frame;
  ASSERT_OK(factory_->FramesCreate(&props, ToAddress(pixels), frame.Put(), nullptr));
  EXPECT_RESULT(frame->FrameVideoSaveToFile(Bstr(png_)), kNotSupported);

  int64_t bitmap = 0;
  ASSERT_OK(frame->FrameVideoGetHbitmap(&bitmap));
  const auto red_then_green = [](int x, int) { return x == 0 ? Rgba{255, 0, 0} : Rgba{0, 255, 0}; };
  EXPECT_TRUE(FromBitmap(bitmap).Picture().Shows(red_then_green, 0));
  EXPECT_TRUE(DeleteBitmap(bitmap));
}

TEST_F(FrameImagesTest, FailedLoadsSayWhy) {
  ComPtr<IQFrame> frame;
  // A colour name counts only when it stands alone: "./red" is taken as a path, and no such file
  // exists.
  for (const char16_t* missing : {u"", u"nothing", u"01.png", u"./red"}) {
    EXPECT_RESULT(factory_->FramesCreateFromFile(Bstr(missing), frame.Put(), nullptr),
                  kFileNotFound);
  }
  WriteFileText(png_, "not a picture");
  EXPECT_RESULT(factory_->FramesCreateFromFile(Bstr(png_), frame.Put(), nullptr), E_INVALIDARG);
  EXPECT_RESULT(factory_->FramesCreateFromFile(Bstr(png_), nullptr, nullptr), E_POINTER);
  // A valid picture replaces the text, so that the failures below can come only from the requested
  // format.
  ASSERT_OK(MakeRamps(eQFCC_RGB24)->FrameVideoSaveToFile(Bstr(png_)));
  for (const char16_t* props : {u"pixel_format=I420", u"pixel_format=unknown"}) {
    EXPECT_RESULT(factory_->FramesCreateFromFile(Bstr(png_), frame.Put(), Bstr(props)),
                  kNoConverter);
  }
}

TEST_F(FrameImagesTest, FailedSavesSayWhyAndLeaveTheOldFile) {
  const std::u16string path = folder_ / u"a.jpg";
  // The old content is the witness: the refused saves to this path must leave it as it is, which
  // is checked at the end.
  WriteFileText(path, "old");
  EXPECT_RESULT(MakeEmptyFrame(*factory_)->FrameVideoSaveToFile(Bstr(path)), kEmpty);
  EXPECT_RESULT(MakeRamps(eQFCC_r210)->FrameVideoSaveToFile(Bstr(path)), kNotSupported);

  const TestFrame frame = MakeRamps(eQFCC_ARGB32);
  EXPECT_RESULT(frame->FrameVideoSaveToFile(Bstr(folder_ / u"missing/a.png")), kPathNotFound);
  Q_VID_PROPS larger = frame.VideoProps();
  // The props now claim 20,000 rows for a picture that has 20, and the save must refuse instead of
  // reading beyond it.
  larger.nHeight *= 1000;
  frame.SetVideoProps(larger);
  EXPECT_RESULT(frame->FrameVideoSaveToFile(Bstr(path)), kInvalidMedia);

  // JPEG stores its width in 16 bits, at most 65,535, so 70,000 pixels cannot be encoded even
  // though the frame itself is valid.
  const TestFrame too_wide = MakeFrame(*factory_, eQFCC_RGB24, 70000, 1, Solid({0, 0, 0}));
  EXPECT_RESULT(too_wide->FrameVideoSaveToFile(Bstr(path)), E_FAIL);
  EXPECT_EQ(ReadFileText(path), "old");
  // The old file is the only entry, so no failed save has left a partial or temporary file behind.
  EXPECT_EQ(folder_.CountEntries(), 1);
}

}  // namespace
}  // namespace verdiq
