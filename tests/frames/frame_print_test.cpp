// QVPrint: what the frame adds to the renderer, which has tests of its own.
#include <future>

#include "imaging/overlay_position.h"
#include "platform/thread.h"
#include "support/frame_fixtures.h"

namespace verdiq {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;
constexpr Rgba kBackdrop{40, 120, 60};
constexpr Rgba kWhite{255, 255, 255};
constexpr int32_t kCentred = 0x11;
constexpr int32_t kBottomRight = 0x22;

bool IsNear(Rgba a, Rgba b) {
  constexpr int kTolerance = 12;
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= kTolerance;
}

// The box around the pixels of about that colour, in all rows or in some.
PixelBox InkOf(const TestFrame& frame, Rgba color, int first_row = 0, int end_row = INT_MAX) {
  const ReferencePicture picture = frame.Picture();
  PixelBox ink{INT_MAX, INT_MAX, 0, 0};
  for (int y = first_row; y < std::min(std::abs(picture.props.nHeight), end_row); ++y) {
    for (int x = 0; x < picture.props.nWidth; ++x) {
      if (!IsNear(picture.At(x, y), color)) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
             std::max(ink.bottom, y + 1)};
    }
  }
  return ink;
}

class FramePrintTest : public testing::Test {
 protected:
  TestFrame MakeBackdrop(eQFCC format = eQFCC_ARGB32, int height = -kHeight) {
    return MakeFrame(*factory_, format, kWidth, height, Solid(kBackdrop));
  }

  const ComPtr<IQFrames_I> factory_ = MakeFactory();
};

TEST_F(FramePrintTest, InkOutlineAndBackgroundLandOnRgbAnd422Frames) {
  constexpr Rgba kYellow{255, 255, 0};
  constexpr Rgba kBlue{0, 0, 255};
  constexpr Rgba kBlack{0, 0, 0};
  for (const eQFCC format : {eQFCC_ARGB32, eQFCC_RGB32, eQFCC_YUY2, eQFCC_HDYC}) {
    SCOPED_TRACE(FormatName(format));
    const TestFrame frame = MakeBackdrop(format, kHeight);
    const OverlayPosition box{40, 20, 200, 140, 0};
    ASSERT_OK(frame.qv->QVPrint(Bstr(u"L"), -100, &box, 0,
                                Bstr(u"color=yellow outline=8 bg-color=blue bold=true")));
    const PixelBox fill = InkOf(frame, kYellow);
    EXPECT_NEAR(fill.left, 40 + 7, 4);
    EXPECT_NEAR(fill.top, 20 + 22, 6);
    EXPECT_NEAR(fill.bottom - fill.top, 70, 4);
    EXPECT_NEAR(InkOf(frame, kBlack).bottom, fill.bottom + 4.5, 1);

    const ReferencePicture picture = frame.Picture();
    EXPECT_TRUE(IsNear(picture.At(fill.right - 4, fill.bottom - 4), kYellow));  // The L's foot.
    EXPECT_TRUE(IsNear(picture.At(fill.right - 4, fill.top + 4), kBlue));
    EXPECT_TRUE(IsNear(picture.At(300, 200), kBackdrop));
  }
}

TEST_F(FramePrintTest, FlagsAlignUnlessThePropsDo) {
  const auto print = [&](int32_t flags, std::u16string_view props) {
    const TestFrame frame = MakeBackdrop();
    EXPECT_OK(frame.qv->QVPrint(Bstr(u"H"), -40, nullptr, flags, Bstr(props)));
    return InkOf(frame, kWhite);
  };
  const PixelBox corner = print(kBottomRight, u"");
  EXPECT_NEAR(corner.right, kWidth - 4, 3);
  EXPECT_NEAR(corner.bottom, kHeight - 8, 4);
  EXPECT_NEAR(print(kBottomRight, u"align=left").left, 4, 3);
}

TEST_F(FramePrintTest, GridCountsLinesInsideItsMarginsAndCentresWithoutThem) {
  constexpr int kLines = 5;
  constexpr double kMargin = kHeight * 0.07;
  constexpr double kLine = (kHeight - 2 * kMargin) / kLines;
  const TestFrame frame = MakeBackdrop();
  const OverlayPosition third_line{0, 2, 0, 0, kLines};
  ASSERT_OK(frame.qv->QVPrint(Bstr(u"H"), 1, &third_line, 0, nullptr));
  const PixelBox ink = InkOf(frame, kWhite);
  EXPECT_NEAR(ink.left, kWidth * 0.07 + 4, 3);
  EXPECT_NEAR(ink.bottom, kMargin + 2.8 * kLine, 1.5);
  EXPECT_NEAR(ink.bottom - ink.top, 0.7 * kLine, 4);

  const TestFrame other = MakeBackdrop();
  const OverlayPosition origin{0, 0, 0, 0, kLines};
  ASSERT_OK(other.qv->QVPrint(Bstr(u"H"), 1, &origin, kCentred, nullptr));
  const PixelBox centred = InkOf(other, kWhite);
  EXPECT_NEAR((centred.left + centred.right) / 2.0, kWidth / 2.0, 2);
  EXPECT_NEAR((centred.top + centred.bottom) / 2.0, kHeight / 2.0, 4);
}

TEST_F(FramePrintTest, NoOverlayAttachesTheTextAndLeavesThePicture) {
  const TestFrame frame = MakeBackdrop();
  ASSERT_OK(frame.qv->QVPrint(Bstr(u"H"), -40, nullptr, 0, Bstr(u"no_overlay=true")));
  EXPECT_TRUE(frame.Picture().Shows(Solid(kBackdrop), 0));
  ComPtr<IUnknown> attached;
  ASSERT_OK(frame.qv->QVObjectGet(Bstr(u"OverlayFrame"), attached.Put(), false));
  const TestFrame text = attached;
  EXPECT_EQ(text.VideoProps().fccType, eQFCC_ARGB32);
  EXPECT_NEAR(text.VideoProps().nWidth, 32, 4);
  EXPECT_NEAR(InkOf(text, kWhite).bottom, 37, 2);
}

TEST_F(FramePrintTest, SaysWhyNothingWasPrinted) {
  const TestFrame frame = MakeBackdrop();
  const OverlayPosition outside{1000, 0, 0, 0, 0};
  EXPECT_RESULT(frame.qv->QVPrint(Bstr(u"H"), 1, &outside, 0, nullptr), S_FALSE);
  // Boxes that reach into the picture, with glyphs beyond its edges or with no glyphs at all.
  const OverlayPosition right_edge{kWidth - 2, 0, 0, 0, 0};
  const OverlayPosition bottom_edge{0, kHeight - 2, 0, 0, 0};
  const OverlayPosition above{0, -38, 0, 0, 0};
  const struct {
    const char16_t* text;
    const OverlayPosition* place;
    const char16_t* props;
  } kCases[] = {{u"H", &right_edge, u""},
                {u"H", &bottom_edge, u"outline=1"},
                {u"a", &above, u""},
                {u"   ", &right_edge, u"no_overlay=true"},
                {u" \n \t", nullptr, u"outline=4"}};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(i);
    const auto& [text, place, props] = kCases[i];
    EXPECT_RESULT(frame.qv->QVPrint(Bstr(text), -40, place, 0, Bstr(props)), S_FALSE);
  }
  EXPECT_TRUE(frame.Picture().Shows(Solid(kBackdrop), 0));
  ComPtr<IUnknown> attached;
  EXPECT_FALSE(SUCCEEDED(frame.qv->QVObjectGet(Bstr(u"OverlayFrame"), attached.Put(), false)));
  // Yet a box of its own colour is drawn.
  EXPECT_OK(frame.qv->QVPrint(Bstr(u" "), -40, &right_edge, 0, Bstr(u"bg-color=blue")));
  EXPECT_RESULT(frame.qv->QVPrint(nullptr, 1, nullptr, 0, nullptr), E_POINTER);
  EXPECT_RESULT(MakeEmptyFrame(*factory_).qv->QVPrint(Bstr(u"H"), 1, nullptr, 0, nullptr),
                kInvalidMedia);
}

TEST_F(FramePrintTest, RefusesAPictureThatItsPropsOverstateBeforeDrawing) {
  const TestFrame frame = MakeFrame(*factory_, eQFCC_ARGB32, 8, 8, Solid(kBackdrop));
  Q_VID_PROPS claimed = frame.VideoProps();
  claimed.nWidth = 20000;
  claimed.nHeight = -20000;
  claimed.nRowBytes = 4 * claimed.nWidth;
  frame.SetVideoProps(claimed);
  EXPECT_RESULT(frame.qv->QVPrint(Bstr(u"H"), 1, nullptr, 0, nullptr), kInvalidMedia);
  // A block of its own is as tall as the claimed picture too.
  EXPECT_RESULT(frame.qv->QVPrint(Bstr(u"H"), -40, nullptr, 0, Bstr(u"no_overlay=true")),
                kInvalidMedia);
  ComPtr<IUnknown> attached;
  EXPECT_FALSE(SUCCEEDED(frame.qv->QVObjectGet(Bstr(u"OverlayFrame"), attached.Put(), false)));
}

// Hosts print on 1080p and 2160p pictures. Wherever a line is aligned it keeps every glyph, and a
// picture twice as large with text twice as large shows the same ink twice as large.
TEST_F(FramePrintTest, WidePicturesKeepEveryGlyphWhereverTheLineIsAligned) {
  constexpr int32_t kRightByFlags = 2;
  constexpr std::u16string_view kGreeting = u"Hello Verdiq";
  constexpr std::u16string_view kLongLine =
      u"The quick brown fox jumps over the lazy dog: 01234567";
  static_assert(kLongLine.size() == 53);
  enum Case { kLeft, kRight, kCentre, kFlags, kPlaced, kLong, kCases };
  PixelBox ink[2][kCases];
  for (const int scale : {1, 2}) {
    const int width = 1920 * scale;
    SCOPED_TRACE(width);
    const TestFrame backdrop =
        MakeFrame(*factory_, eQFCC_ARGB32, width, -1080 * scale, Solid(kBackdrop));
    const auto print = [&](std::u16string_view text, double size, double left, int32_t flags,
                           std::u16string_view props) {
      ComPtr<IQVFrame> copy;
      Require(backdrop.qv->QVClone(copy.Put(), eQFC_Video, eQFCC_Default));
      const TestFrame frame = copy;
      const OverlayPosition place{left, 100.0 * scale, 0, 0, kUnitPixels};
      EXPECT_OK(frame.qv->QVPrint(Bstr(text), size * scale, &place, flags, Bstr(props)));
      return InkOf(frame, kWhite, 0, 300 * scale);
    };
    PixelBox* const drawn = ink[scale - 1];
    drawn[kLeft] = print(kGreeting, -80, 0, 0, u"");
    drawn[kRight] = print(kGreeting, -80, 0, 0, u"align=right");
    drawn[kCentre] = print(kGreeting, -80, 0, 0, u"align=center");
    drawn[kFlags] = print(kGreeting, -80, 0, kRightByFlags, u"");
    drawn[kPlaced] = print(kGreeting, -80, 750.0 * scale, 0, u"");
    drawn[kLong] = print(kLongLine, -60, 0, 0, u"");

    const PixelBox& left = drawn[kLeft];
    for (const Case aligned : {kRight, kCentre, kFlags, kPlaced}) {
      SCOPED_TRACE(aligned);
      EXPECT_NEAR(drawn[aligned].width(), left.width(), 1);
      EXPECT_EQ(drawn[aligned].top, left.top);
      EXPECT_EQ(drawn[aligned].bottom, left.bottom);
    }
    // The side bearings of the first and the last letter are a few hundredths of the size.
    const int bearings = 8 * scale;
    EXPECT_NEAR(drawn[kRight].right, width - left.left, bearings);
    EXPECT_NEAR(drawn[kCentre].left + drawn[kCentre].right, width, bearings);
    EXPECT_EQ(drawn[kFlags].left, drawn[kRight].left);
    EXPECT_EQ(drawn[kPlaced].left, left.left + 750 * scale);
  }
  for (const Case each : {kLeft, kRight, kCentre, kFlags, kPlaced, kLong}) {
    SCOPED_TRACE(each);
    const PixelBox& small = ink[0][each];
    const PixelBox& large = ink[1][each];
    EXPECT_NEAR(large.left, 2 * small.left, 3);
    EXPECT_NEAR(large.right, 2 * small.right, 3);
    EXPECT_NEAR(large.top, 2 * small.top, 3);
    EXPECT_NEAR(large.bottom, 2 * small.bottom, 3);
  }
  // Both systems fall back to faces of the same metrics, and agree on these boxes within a pixel.
  const auto expect_near = [](const PixelBox& box, const PixelBox& expected) {
    EXPECT_NEAR(box.left, expected.left, 2);
    EXPECT_NEAR(box.top, expected.top, 2);
    EXPECT_NEAR(box.right, expected.right, 2);
    EXPECT_NEAR(box.bottom, expected.bottom, 2);
  };
  expect_near(ink[0][kLeft], {7, 118, 426, 191});
  expect_near(ink[0][kRight], {1496, 118, 1915, 191});
  expect_near(ink[0][kCentre], {751, 118, 1170, 191});
  expect_near(ink[0][kLong], {2, 113, 1484, 168});
  expect_near(ink[1][kLeft], {13, 234, 852, 383});
  expect_near(ink[1][kRight], {2991, 234, 3830, 383});
  expect_near(ink[1][kCentre], {1502, 234, 2341, 383});
  expect_near(ink[1][kLong], {3, 226, 2969, 337});
}

std::u16string Repeated(std::u16string_view text, int times) {
  std::u16string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A paragraph whose width passes what the text libraries count in, and lines wider than the largest
// bitmap that they draw, still show all of themselves that lies on the picture.
TEST_F(FramePrintTest, TextFarWiderThanThePictureShowsAllThatLiesOnIt) {
  const auto print = [&](int times, std::u16string_view unit, const OverlayPosition* place) {
    const TestFrame frame = MakeFrame(*factory_, eQFCC_ARGB32, 1920, -1080, Solid(kBackdrop));
    EXPECT_OK(frame.qv->QVPrint(Bstr(Repeated(unit, times)), -40, place, 0, nullptr));
    return frame;
  };
  constexpr int kLine = 46;  // Of a 40-pixel font.
  // 37,000 characters, wrapped into a box as wide as the picture: lines down to the bottom.
  const OverlayPosition box{10, 10, 1900, 0, kUnitPixels};
  const TestFrame wrapped = print(3700, u"abcdefghi ", &box);
  const PixelBox first_line = InkOf(wrapped, kWhite, 0, 10 + kLine);
  EXPECT_NEAR(first_line.left, 11, 3);
  EXPECT_GT(first_line.right, 1800);
  const PixelBox last_lines = InkOf(wrapped, kWhite, 1080 - 2 * kLine);
  EXPECT_NEAR(last_lines.left, 11, 3);
  EXPECT_GT(last_lines.right, 1800);
  // One line of 17,000 pixels fills the picture's width.
  const PixelBox long_line = InkOf(print(780, u"a", nullptr), kWhite);
  EXPECT_LT(long_line.left, 8);
  EXPECT_GT(long_line.right, 1910);
  EXPECT_NEAR(long_line.bottom, kLine - 8, 4);
  // Without a box, 10,000 characters wrap at the text libraries' widest and give six such lines.
  const PixelBox six_lines = InkOf(print(1000, u"abcdefghi ", nullptr), kWhite, 5 * kLine);
  EXPECT_LT(six_lines.left, 8);
  EXPECT_GT(six_lines.right, 1910);
  EXPECT_GT(six_lines.bottom, 5 * kLine + kLine / 2);
  EXPECT_LT(six_lines.bottom, 6 * kLine + kLine / 2);

  // A block of its own is as wide as its text, which the system's largest canvas may not hold.
  const TestFrame frame = MakeBackdrop();
  const HRESULT result =
      frame.qv->QVPrint(Bstr(Repeated(u"a", 780)), -40, nullptr, 0, Bstr(u"no_overlay=true"));
  ComPtr<IUnknown> attached;
  const HRESULT found = frame.qv->QVObjectGet(Bstr(u"OverlayFrame"), attached.Put(), false);
  if (result == S_OK) {
    ASSERT_OK(found);
    const TestFrame block = attached;
    EXPECT_GT(InkOf(block, kWhite).right, block.VideoProps().nWidth - 8);
  } else {
    EXPECT_RESULT(result, E_OUTOFMEMORY);
    EXPECT_FALSE(SUCCEEDED(found));
  }
}

// A paragraph too wide for the text libraries' units breaks into the same lines, with the same
// glyphs, as its beginning alone, which they lay out whole: the box shows only its first lines.
TEST_F(FramePrintTest, AParagraphTooWideToLayOutWholeShowsAsItsBeginningDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses paragraphs of more than 65,536 characters, as these are";
#endif
  const struct {
    std::u16string_view start;
    std::u16string_view unit;
    int times;  // Short enough to lay out whole.
    int more;   // How many times as long the paragraph that is too wide.
    std::u16string_view props;
  } kCases[] = {
      {u"", u"a", 20000, 20, u""},
      {u"", u"|", 20000, 15, u"align=right"},
      {u"Title\r\n", u"abcdefghi ", 2000, 20, u"align=justify"},
      {u"", u"\u6f22\u5b57", 5000, 20, u"align=center outline=2"},
  };
  const auto print = [&](std::u16string_view start, std::u16string_view unit, int times,
                         std::u16string_view props) {
    const TestFrame frame = MakeFrame(*factory_, eQFCC_ARGB32, 1920, -1080, Solid(kBackdrop));
    const OverlayPosition box{10, 10, 1900, 1060, kUnitPixels};
    EXPECT_OK(frame.qv->QVPrint(Bstr(std::u16string(start) + Repeated(unit, times)), -40, &box, 0,
                                Bstr(props)));
    return frame;
  };
  for (const auto& [start, unit, times, more, props] : kCases) {
    SCOPED_TRACE(testing::Message() << unit.size() << " " << times);
    const TestFrame whole = print(start, unit, times, props);
    EXPECT_GT(InkOf(whole, kWhite, 1080 - 60).right, 1800);
    EXPECT_TRUE(print(start, unit, times * more, props).Picture().bytes == whole.Picture().bytes);
  }
}

// Only a paragraph that the text libraries cannot lay out refuses a text, however long the text.
TEST_F(FramePrintTest, ALongTextOfShortParagraphsIsPrinted) {
  constexpr int kParagraphs = 53;
  const std::u16string text = Repeated(Repeated(u"abcdefghi ", 2000) + u"\n", kParagraphs);
  static_assert(kParagraphs * 20001 > 1 << 20);
  const TestFrame frame = MakeBackdrop();
  ASSERT_OK(frame.qv->QVPrint(Bstr(text), -20, nullptr, 0, nullptr));
  const PixelBox ink = InkOf(frame, kWhite);
  EXPECT_LT(ink.left, 4);
  EXPECT_GT(ink.right, kWidth - 4);
  EXPECT_LT(ink.top, 10);
  EXPECT_GT(ink.bottom, kHeight - 10);
}

// Under Wine, DirectWrite reads past its buffers in a longer paragraph and takes the host down. A
// line break of any kind ends a paragraph, and a surrogate pair is one character.
TEST_F(FramePrintTest, RefusesAParagraphOfMoreCharactersThanWindowsLaysOut) {
#ifdef _WIN32
  constexpr HRESULT kTooLong = E_OUTOFMEMORY;
#else
  constexpr HRESULT kTooLong = S_OK;
#endif
  constexpr int kMost = 65536;
  const std::u16string most = Repeated(u"abcdefghi ", kMost / 10) + Repeated(u"a", kMost % 10);
  const struct {
    std::u16string text;
    HRESULT result;
  } kCases[] = {
      {most + u"a", kTooLong},
      {most + u"\u2028" + most + u"\r\n" + most, S_OK},
      {Repeated(u"\U0001F600", kMost), S_OK},
  };
  for (const auto& [text, result] : kCases) {
    SCOPED_TRACE(text.size());
    const TestFrame frame = MakeFrame(*factory_, eQFCC_ARGB32, 1920, -1080, Solid(kBackdrop));
    const OverlayPosition box{10, 10, 1900, 1060, kUnitPixels};
    EXPECT_RESULT(frame.qv->QVPrint(Bstr(text), -40, &box, 0, nullptr), result);
    EXPECT_EQ(frame.Picture().Shows(Solid(kBackdrop), 0), result != S_OK);
  }
}

TEST_F(FramePrintTest, PrintsAtTheSameTimeEachGetTheirOwnText) {
  const auto print_often = [&](std::u16string_view props, Rgba color) {
    const ComApartment apartment;
    for (int i = 0; i < 20; ++i) {
      const TestFrame frame = MakeFrame(*factory_, eQFCC_RGB32, 32, 32, Solid(kBackdrop));
      const OverlayPosition whole{0, 0, 1, 1, 1};
      EXPECT_OK(frame.qv->QVPrint(Bstr(u" "), 1, &whole, 0, Bstr(props)));
      EXPECT_TRUE(frame.Picture().Shows(Solid(color), 1));
    }
  };
  const auto red = std::async(std::launch::async, print_often, u"bg-color=red", Rgba{255, 0, 0});
  print_often(u"bg-color=blue", {0, 0, 255});
}

}  // namespace
}  // namespace verdiq
