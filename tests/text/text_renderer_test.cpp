// Text is judged by the geometry and colour of its ink, never by one font's pixels.
#include "text/text_renderer.h"

#include <cmath>
#include <limits>

#include "foundation/props.h"
#include "platform/com_object.h"
#include "platform/unicode.h"
#include "support/check.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

constexpr int kWidth = 640;
// One unit of size is a 24th of this, 15 pixels; one unit of outline is a 240th, 1.5 pixels.
constexpr int kHeight = 360;
// A negative size counts pixels, a positive one 24ths of the picture's height.
constexpr double kFortyPixels = -40;
constexpr Bgra kClear{0, 0, 0, 0};
constexpr Bgra kWhite{255, 255, 255, 255};
// Blue comes first in a Bgra, so red is the third number.
constexpr Bgra kRed{0, 0, 255, 255};
constexpr Bgra kBlue{255, 0, 0, 255};

// Answers no interface, as the tests call the renderer through its class.
class Renderer : public ComObject<CD2DTextRenderer> {
  void* FindInterface(REFIID) noexcept override { return nullptr; }
};

struct Drawn {
  // The box around the pixels of a colour, in the picture.
  PixelBox Ink(Bgra color = kWhite) const {
    // Starts inside out, so that the first matching pixel sets all four edges. Right and bottom
    // lie one past the ink: a lone pixel at column 3, row 2 of a block placed at (100, 50) gives
    // {103, 52, 104, 53}.
    PixelBox ink{INT_MAX, INT_MAX, 0, 0};
    for (int y = 0; y < block.height(); ++y) {
      for (int x = 0; x < block.width(); ++x) {
        if (block.Row(y)[x] != color) continue;
        const int column = x + static_cast<int>(rect.left);
        const int row = y + static_cast<int>(rect.top);
        ink = {std::min(ink.left, column), std::min(ink.top, row), std::max(ink.right, column + 1),
               std::max(ink.bottom, row + 1)};
      }
    }
    EXPECT_GT(ink.right, 0) << "No pixel has that colour.";
    return ink;
  }

  // Only exact matches count, so the blended pixels at a glyph's edge are left out.
  int64_t Count(Bgra color = kWhite) const { return std::ranges::count(block.Pixels(), color); }
  // Compares the pixels alone, not the rectangles, so the same text drawn in two places is equal.
  bool Equals(const Drawn& other) const {
    return std::ranges::equal(block.Pixels(), other.block.Pixels());
  }

  HRESULT result = E_FAIL;
  TextRect rect;
  Raster block;
};

class TextRendererTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_OK(CreateObject(&renderer_)); }

  Drawn Draw(std::u16string_view text, const XMLNodePtr& props, TextRect rect = {},
             double size = kFortyPixels) {
    Drawn drawn;
    drawn.rect = rect;
    // The rectangle goes in as the box asked for and comes back as the place of the block in the
    // picture, which Ink() relies on.
    drawn.result =
        renderer_->DrawBasicText(&picture_, Bstr(text), size, &drawn.rect, &props, &drawn.block);
    return drawn;
  }

  Drawn Draw(std::u16string_view text, std::u16string_view props = u"", TextRect rect = {},
             double size = kFortyPixels) {
    return Draw(text, ParseProps(props), rect, size);
  }

  void SetPictureSize(int width, int height) {
    picture_.nWidth = width;
    picture_.nHeight = height;
  }

  // Made anew for each test but shared by all draws within it, so what one draw leaves behind can
  // reach the next.
  ComPtr<Renderer> renderer_;
  Q_VID_PROPS picture_ = [] {
    Q_VID_PROPS props{};
    props.nWidth = kWidth;
    props.nHeight = kHeight;
    return props;
  }();
};

// The size argument wins over the property, and 0 leaves the choice to the property. In a picture
// 360 high, size 4 is 4 * 360 / 24 = 60 pixels and size 8 is 120.
TEST_F(TextRendererTest, SizeCountsTwentyFourthsOfThePictureOrPixels) {
  constexpr double kCapitalHeight = 0.7;  // Of the em, in the usual sans-serif faces.
  EXPECT_NEAR(Draw(u"H", u"size=4", {}, 0).Ink().height(), 60 * kCapitalHeight, 4);
  EXPECT_NEAR(Draw(u"H", u"size=4", {}, 8).Ink().height(), 120 * kCapitalHeight, 6);
  EXPECT_NEAR(Draw(u"H", u"size=-100", {}, 0).Ink().height(), 100 * kCapitalHeight, 5);
}

// With right and bottom at 0, left and top are an offset: inwards from the chosen edge, or a shift
// of the middle when centred, here to (350, 200). The added 3 and 8 pixels allow for the blank
// space around the capitals.
TEST_F(TextRendererTest, AlignmentChoosesTheEdgeThatTheOffsetCountsFrom) {
  const TextRect offset{30, 20, 0, 0};
  const PixelBox start = Draw(u"HH", u"", offset).Ink();
  EXPECT_NEAR(start.left, 30 + 3, 3);
  EXPECT_NEAR(start.top, 20 + 8, 5);

  const PixelBox end = Draw(u"HH", u"align=RIGHT vert-align=bottom", offset).Ink();
  EXPECT_NEAR(end.right, kWidth - 30 - 3, 3);
  EXPECT_NEAR(end.bottom, kHeight - 20 - 8, 5);

  const PixelBox middle = Draw(u"HH", u"align=center vert-align=center", offset).Ink();
  EXPECT_NEAR((middle.left + middle.right) / 2.0, kWidth / 2.0 + 30, 2);
  EXPECT_NEAR((middle.top + middle.bottom) / 2.0, kHeight / 2.0 + 20, 4);
}

TEST_F(TextRendererTest, WrapsInItsRectangleAtTheLineSpacing) {
  const TextRect column{0, 0, 150, 0};
  const int one_line = Draw(u"HHHH").Ink().height();
  // Four letters fit in 150 pixels and nine characters do not, so there are two lines, 2 * 40 = 80
  // pixels apart.
  EXPECT_NEAR(Draw(u"HHHH HHHH", u"line-spacing=2", column).Ink().height(), one_line + 80, 1);
#ifndef _WIN32  // Wine's DirectWrite never breaks inside a word.
  const Drawn broken = Draw(u"HHHHHHHH", u"line-spacing=1", column);
  EXPECT_NEAR(broken.Ink().height(), one_line + 40, 1);
  EXPECT_TRUE(broken.Equals(Draw(u"HHHHH\nHHH", u"line-spacing=1", column))) << "No added hyphen.";
#endif
  EXPECT_EQ(Draw(u"HHHH HHHH", u"word-wrap=false", column).Ink().height(), one_line);
  // The line is 80 pixels high with its baseline halfway down, and an H stands on the baseline.
  EXPECT_NEAR(Draw(u"H", u"line-spacing=2 baseline=0.5").Ink().bottom, 40, 1);
}

TEST_F(TextRendererTest, FontPropsChangeTheGlyphs) {
  const Drawn plain = Draw(u"IIII");
  EXPECT_GT(Draw(u"IIII", u"bold=true").Count(), plain.Count() * 1.25);
  EXPECT_GT(Draw(u"IIII", u"weight=1.4").Count(), plain.Count() * 1.25);
  EXPECT_GT(Draw(u"IIII", u"italic=true").Ink().width(), plain.Ink().width() + 2);
  EXPECT_GT(Draw(u"IIII", u"oblique=true").Ink().width(), plain.Ink().width() + 2);
  EXPECT_GT(Draw(u"IIII", u"face='Liberation Mono'").Ink().width(), plain.Ink().width() * 1.5);
  EXPECT_LT(Draw(u"HHHH", u"face='Liberation Sans' stretch=0.6").Ink().width(),
            Draw(u"HHHH", u"face='Liberation Sans'").Ink().width() * 0.9);
  // An unknown face must fall back to another font, not fail or draw nothing.
  EXPECT_GT(Draw(u"IIII", u"face='No Such Face'").Count(), 100);
}

// The inner node draws bold from the name of its parent and italic from the root. Were the root's
// red inherited too, the pixels would differ from the white ones they are compared with.
TEST_F(TextRendererTest, FontIsInheritedButColourIsNot) {
  const XMLNodePtr root = ParseProps(u"italic=true color=red");
  const XMLNodePtr inner = root->AddNode(u"b")->AddNode(u"span");
  EXPECT_TRUE(Draw(u"Hi", inner).Equals(Draw(u"Hi", u"bold=true italic=true")));
}

TEST_F(TextRendererTest, WidePixelsNarrowTheTextAndKeepItsHeight) {
  const PixelBox square = Draw(u"HHHH").Ink();
  EXPECT_NEAR(Draw(u"HHHH", u"char-width=1.5").Ink().width(), square.width() * 1.5, 3);

  // A 32:9 picture of 640 by 360 has pixels (32 / 9) / (640 / 360) = 2 times as wide as high, so
  // the same text takes half as many columns.
  picture_.nAspectX = 32;
  picture_.nAspectY = 9;
  const PixelBox narrow = Draw(u"HHHH", u"vert-align=bottom", {0, 0, 400, 200}).Ink();
  EXPECT_NEAR(narrow.width(), square.width() / 2.0, 3);
  EXPECT_NEAR(narrow.height(), square.height(), 1);
}

TEST_F(TextRendererTest, OutlineLiesAroundTheWholeFill) {
  const TextRect offset{100, 100, 0, 0};
  const PixelBox bare = Draw(u"H", u"", offset, -100).Ink();
  // 8 units of a 240th of the height are a stroke of 12 pixels, half of it outside.
  const Drawn drawn = Draw(u"H", u"outline=8 color=red outline-color=blue", offset, -100);
  const PixelBox fill = drawn.Ink(kRed);
  const PixelBox outline = drawn.Ink(kBlue);
  // A fill as wide as the bare letter shows that the inner half of the stroke does not cover it.
  EXPECT_NEAR(fill.width(), bare.width(), 2);
  EXPECT_NEAR(fill.left - outline.left, 6, 1);
  EXPECT_NEAR(outline.bottom - fill.bottom, 6, 1);
  // The block needs more room than the 6 visible pixels of outline: asked for at 100, it starts at
  // 74. Whoever places it must use the returned rectangle.
  EXPECT_EQ(drawn.rect.left, 74);
}

TEST_F(TextRendererTest, BackgroundIsPremultipliedAndRoundsItsCorners) {
  const TextRect box{101, 51, 301, 151};
  const Drawn square = Draw(u"H", u"bg-color=blue(128)", box);
  ASSERT_OK(square.result);
  // Half-transparent blue is stored as 128, already multiplied by its alpha; unmultiplied it would
  // be 255.
  const PixelBox filled = square.Ink({128, 0, 0, 128});
  EXPECT_EQ(std::tuple(filled.left, filled.top, filled.right, filled.bottom),
            std::tuple(100, 50, 304, 154));

  // Empty text still gets its background, whereas without one it answers S_FALSE. The probes find
  // the corner clear, the diagonal filled further in, the top edge filled at its middle and the
  // last corner clear.
  const Drawn rounded = Draw(u"", u"bg-color=blue bg-corners=1", box);
  EXPECT_EQ(rounded.block.Row(3)[3], kClear);
  EXPECT_EQ(rounded.block.Row(8)[8], kBlue);
  EXPECT_EQ(rounded.block.Row(1)[100], kBlue);
  EXPECT_EQ(rounded.block.Pixels().back(), kClear);
}

TEST_F(TextRendererTest, TextIsShapedAndNeverMarkup) {
  constexpr auto kFace = u"face='DejaVu Sans'";
  const PixelBox letter = Draw(u"E", kFace).Ink();
  // The combining accent must join its letter: no wider than the E alone, but reaching higher.
  const PixelBox accented = Draw(u"E\u0301", kFace).Ink();
  EXPECT_NEAR(accented.width(), letter.width(), 2);
  EXPECT_LT(accented.top, letter.top - 3);

  // Lamed alone reaches above the other Hebrew letters; written first, it stands on the right.
  const Drawn hebrew = Draw(u"\u05DC\u05DE\u05DE\u05DE", kFace);
  const std::span<const Bgra> top = hebrew.block.Row(hebrew.Ink().top);
  EXPECT_GT(std::ranges::find(top, kWhite) - top.begin(), std::ssize(top) / 2);

  EXPECT_GT(Draw(u"<b>I</b>").Ink().width(), 100);
}

// With no_overlay the canvas follows the text, so neither an offset of 90 nor a picture only 32
// pixels wide cuts any letter off.
TEST_F(TextRendererTest, CanvasThatFitsTheTextHoldsAllOfIt) {
  const int width = Draw(u"HHHH").Ink().width();
  EXPECT_NEAR(Draw(u"HHHH", u"no_overlay=true", {90, 0, 0, 0}).Ink().width(), width, 1);
  SetPictureSize(32, kHeight);
  EXPECT_NEAR(Draw(u"HHHH", u"no_overlay=true align=right").Ink().width(), width, 1);
}

// Nothing to show is a success of its own kind: no text, a start beyond the right edge, or a box
// wholly above the picture. A size of 0 in both places and a null node are errors.
TEST_F(TextRendererTest, SaysWhenNothingIsDrawn) {
  EXPECT_RESULT(Draw(u"").result, S_FALSE);
  EXPECT_RESULT(Draw(u"H", u"", {kWidth + 10, 0, 0, 0}).result, S_FALSE);
  EXPECT_RESULT(Draw(u"H", u"", {0, -200, 0, -200}).result, S_FALSE);
  EXPECT_RESULT(Draw(u"H", u"size=0", {}, 0).result, E_FAIL);
  EXPECT_RESULT(Draw(u"H", XMLNodePtr()).result, E_POINTER);
}

TEST_F(TextRendererTest, DrawsAgainAfterACanvasCouldNotBeMade) {
  const Drawn before = Draw(u"H");
  EXPECT_RESULT(renderer_->InitRenderTarget(kWidth, INT_MAX), E_OUTOFMEMORY);
  EXPECT_TRUE(Draw(u"H").Equals(before));
  // The picture must be wider than the box, or its edge could cut the box down before the limit is
  // met.
  SetPictureSize(kMaxTextExtent + 10, kHeight);
  const TextRect too_wide{0, 0, kMaxTextExtent + 2, 0};
  EXPECT_RESULT(Draw(u"H", u"", too_wide).result, E_OUTOFMEMORY);
  // Asked again, because a failed canvas that was remembered as made would let the second call go
  // on.
  EXPECT_RESULT(Draw(u"H", u"", too_wide).result, E_OUTOFMEMORY);
  EXPECT_TRUE(Draw(u"H").Equals(before));
}

// A canvas as large as the picture would be gigabytes here.
TEST_F(TextRendererTest, CanvasIsAsLargeAsTheDrawnBoxNotThePicture) {
  const TextRect offset{30, 20, 0, 0};
  const Drawn small = Draw(u"HH", u"align=right vert-align=bottom", offset);
  SetPictureSize(30000, 30000);
  const Drawn large = Draw(u"HH", u"align=right vert-align=bottom", offset);
  ASSERT_OK(large.result);
  EXPECT_TRUE(large.Equals(small));
  // The block only moves with the far corner, by 30000 - 640 = 29360 columns and 30000 - 360 =
  // 29640 rows.
  EXPECT_EQ(large.rect.right - small.rect.right, 30000 - kWidth);
  EXPECT_EQ(large.rect.bottom - small.rect.bottom, 30000 - kHeight);
}

TEST_F(TextRendererTest, SurvivesAbsurdNumbersInSilence) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  testing::internal::CaptureStderr();
  // Each name gets "=" and a value put after it, so the entry with two properties sets a line
  // spacing first and then tries the baseline.
  for (const std::u16string name :
       {u"size", u"weight", u"stretch", u"line-spacing", u"line-spacing=1 baseline", u"pixel-ar",
        u"char-width", u"outline", u"bg-corners"}) {
    // As a size, 2000 means 2000 * 360 / 24 = 30000 pixels.
    for (const char16_t* value : {u"nan", u"inf", u"-inf", u"1e-30", u"0", u"2000"}) {
      const std::u16string props = u"outline=1 bg-color=red bg-corners=1 " + name + u"=" + value;
      // The text holds half a surrogate pair and a line break, and the size argument of 0 lets the
      // size property count.
      const Drawn drawn = Draw(u"O\xD800\nx", props, {}, 0);
      // Only a bad size may fail the call; with the other properties the draw must still succeed.
      EXPECT_TRUE(SUCCEEDED(drawn.result) || name == u"size") << Utf16ToUtf8(props);
      EXPECT_LE(drawn.block.width(), kWidth);
    }
  }
  EXPECT_RESULT(Draw(u"H", u"", {kNan, kNan, kNan, kNan}).result, S_FALSE);
  EXPECT_EQ(Draw(u"H", u"align=center", {-1e300, 0, 1e300, 0}).block.width(), 0);
  // Reading the captured text also ends the capture, so this comes after the last draw.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace verdiq
