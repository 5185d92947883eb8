/*
 * Fills or tints a picture by laying a 48-byte pattern of the colour along each row. PatternOf
 * builds the pattern once per plane, from single samples for planar formats and through
 * ConvertView for packed ones. FillAtLevel then copies it at full level, or else blends it into
 * the old content, byte by byte or, in 10-bit formats, sample by sample. FillPictureColor checks
 * its arguments and turns the opacity into a level of 1 to 128, while FillImageSolid goes straight
 * to 128.
 */
#include "pixels/picture_fill.h"

#include <algorithm>
#include <cstring>

#include "pixels/color.h"
#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

constexpr int kLevelBits = 7;
constexpr int kFullLevel = 1 << kLevelBits;

// The bytes that repeat along a row of one colour: a whole number of every format's pixels, pairs
// and groups.
using Pattern = std::array<uint8_t, 48>;

Pattern Repeat(std::initializer_list<uint8_t> bytes) {
  Pattern pattern;
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = bytes.begin()[i % bytes.size()];
  return pattern;
}

// Lets the converter spell the colour in a packed format, from its RGB or its YUV form.
Pattern PackedPattern(eQFCC format, uint32_t color) {
  const bool rgb = IsRGBPixelFormat(format);
  // RGB24 needs the most source pixels, 48 * 8 / 24 = 16 with one word each. A UYVY word covers
  // two pixels.
  std::array<uint32_t, 16> plain;
  plain.fill(rgb ? SwapRB(color) : ColorToCbYCrY601(color));
  Pattern pattern;
  // At 20 bits per pixel v210 would come to 384 / 20 = 19 pixels, which is no whole number of
  // groups, so its count is given directly: three groups fill the 48 bytes.
  const int pixels = format == eQFCC_v210
                         ? 3 * kV210GroupPixels
                         : static_cast<int>(pattern.size()) * 8 / BitsPerPixel(format);

  ConstPictureView source = {rgb ? eQFCC_ARGB32 : eQFCC_UYVY, pixels, 1};
  source.planes[0] = {reinterpret_cast<const uint8_t*>(plain.data()), 0, pixels, 1};
  PictureView target = {format, pixels, 1};
  target.planes[0] = {pattern.data(), 0, pixels, 1};
  ConvertView(source, target);
  return pattern;
}

Pattern PatternOf(eQFCC format, int plane, uint32_t color) {
  if (!IsPlanarPixelFormat(format)) return PackedPattern(format, color);
  const YCbCr c = ColorToYCbCr601(color);
  if (plane == 0) return Repeat({c.y});
  if (format == eQFCC_NV12) return Repeat({c.cb, c.cr});
  return Repeat({plane == 1 ? c.cb : c.cr});
}

void SetRow(uint8_t* row, size_t bytes, const Pattern& pattern) {
  size_t done = 0;
  for (; done + pattern.size() <= bytes; done += pattern.size()) {
    std::memcpy(row + done, pattern.data(), pattern.size());
  }
  std::memcpy(row + done, pattern.data(), bytes - done);
}

// The kept part is rounded and the colour's part is cut off, so the sum cannot pass the larger
// input. At level 64, 255 over 255 gives 128 + 127 = 255; rounding both would give 256, which a
// byte stores as 0.
uint32_t Cover(uint32_t sample, uint32_t color, int level) {
  const uint32_t kept = (sample * (kFullLevel - level) + kFullLevel / 2) >> kLevelBits;
  return kept + (color * level >> kLevelBits);
}

void CoverRow(uint8_t* row, size_t bytes, const Pattern& pattern, int level) {
  for (size_t i = 0; i < bytes; ++i) {
    row[i] = static_cast<uint8_t>(Cover(row[i], pattern[i % pattern.size()], level));
  }
}

// Both 10-bit formats hold three samples in a word, and differ only in its byte order.
void Cover10BitRow(uint8_t* row, size_t bytes, const Pattern& pattern, int level, bool big_endian) {
  constexpr uint32_t kSampleMask = 0x3FF;
  const auto ordered = [&](uint32_t word) { return big_endian ? __builtin_bswap32(word) : word; };
  // Samples straddle byte borders, so blending has to unpack whole words. `bytes` must be a
  // multiple of 4, or the last word would reach past the row. The two bits above the samples
  // become 0.
  for (size_t i = 0; i < bytes; i += 4) {
    uint32_t word = 0;
    uint32_t color = 0;
    std::memcpy(&word, row + i, 4);
    std::memcpy(&color, &pattern[i % pattern.size()], 4);
    uint32_t covered = 0;
    for (const int shift : {0, 10, 20}) {
      covered |=
          Cover(ordered(word) >> shift & kSampleMask, ordered(color) >> shift & kSampleMask, level)
          << shift;
    }
    covered = ordered(covered);
    std::memcpy(row + i, &covered, 4);
  }
}

bool HoldsColors(eQFCC format) { return IsConvertible(format) || IsPlanarPixelFormat(format); }

void FillAtLevel(const PictureView& view, uint32_t color, int level) {
  if (!HoldsColors(view.format)) return;
  for (int i = 0; i < PlaneCount(view.format); ++i) {
    const Pattern pattern = PatternOf(view.format, i, color);
    const size_t bytes = PlaneRowBytes(view, i);
    for (int y = 0; y < view.planes[i].height; ++y) {
      uint8_t* row = view.planes[i].Row(y);
      if (level == kFullLevel) {
        SetRow(row, bytes, pattern);
      } else if (Is10BitPacked(view.format)) {
        Cover10BitRow(row, bytes, pattern, level, view.format == eQFCC_r210);
      } else {
        CoverRow(row, bytes, pattern, level);
      }
    }
  }
}

}  // namespace

HRESULT FillPictureColor(const Q_VID_PROPS& props, void* picture, uint32_t color, double opacity) {
  if (!picture) return E_INVALIDARG;
  const double level = kFullLevel * opacity;
  if (!(level >= 1)) return S_FALSE;  // Also for NaN.
  // The format is judged before the size, so one that holds no colours gives S_OK even when its
  // props describe no picture.
  if (!HoldsColors(NormalizedVidProps(props).fccType)) return S_OK;
  const std::optional<PictureView> view = ViewPicture(props, picture);
  if (!view) return E_INVALIDARG;
  // The cap comes before the conversion to int, which is undefined for a value out of range, such
  // as an infinite opacity.
  FillAtLevel(*view, color, static_cast<int>(std::min<double>(level, kFullLevel)));
  return S_OK;
}

void FillImageSolid(const PictureView& view, uint32_t color) {
  FillAtLevel(view, color, kFullLevel);
}

}  // namespace verdiq
