/*
 * Answers questions about pixel formats from one table and does the arithmetic between widths and
 * row lengths. The predicates read the table through Describe or compare names directly. Row
 * lengths come in two kinds: RowBytesForWidth includes the padding at the end of a row, while
 * UsedRowBytes stops after the last pixel, pair or group. PixelsPerRow goes back from bytes to
 * pixels and rounds down.
 */
#include "pixels/pixel_format.h"

#include <algorithm>
#include <iterator>

#include "pixels/int_math.h"

namespace verdiq {
namespace {

// Formats marked kOther have a known size, but count as neither packed nor planar.
enum class Storage { kPacked, kPlanar, kOther };
enum class Model { kRgb, kYuv };

struct Descriptor {
  eQFCC format;
  Storage storage;
  Model model;
  // An average over all planes: 4:2:0 has 8 bits of luma and two chroma samples for every four
  // pixels, which makes 8 + 2 * 8 / 4 = 12. For v210 it leaves out the unused bits, so its row
  // lengths are computed from blocks and groups instead.
  int bits;
};

constexpr Descriptor kDescriptors[] = {
    {eQFCC_ARGB32, Storage::kPacked, Model::kRgb, 32},
    {eQFCC_RGB32, Storage::kPacked, Model::kRgb, 32},
    {eQFCC_RGB24, Storage::kPacked, Model::kRgb, 24},
    {eQFCC_RGB8, Storage::kPacked, Model::kRgb, 8},
    {eQFCC_r210, Storage::kPacked, Model::kRgb, 32},
    {eQFCC_UYVY, Storage::kPacked, Model::kYuv, 16},
    {eQFCC_HDYC, Storage::kPacked, Model::kYuv, 16},
    {eQFCC_YUY2, Storage::kPacked, Model::kYuv, 16},
    {eQFCC_YVYU, Storage::kPacked, Model::kYuv, 16},
    {eQFCC_v210, Storage::kPacked, Model::kYuv, 20},
    {eQFCC_I420, Storage::kPlanar, Model::kYuv, 12},
    {eQFCC_YV12, Storage::kPlanar, Model::kYuv, 12},
    {eQFCC_NV12, Storage::kPlanar, Model::kYuv, 12},
    {kFccY422, Storage::kPlanar, Model::kYuv, 16},
    {kFccY444, Storage::kPlanar, Model::kYuv, 24},
    {kFccIyu2, Storage::kOther, Model::kYuv, 24},
    {kFccYvu9, Storage::kOther, Model::kYuv, 9},
    {kFccRgb565, Storage::kOther, Model::kRgb, 16},
    {kFccRgb555, Storage::kOther, Model::kRgb, 16},
};

// Stands in for formats that the table lacks. Its 0 bits make row lengths 0 and let callers
// recognise an unknown format.
constexpr Descriptor kUnknown = {eQFCC_Default, Storage::kOther, Model::kYuv, 0};

// Rows of the 10-bit formats are padded to whole blocks.
struct Block {
  int pixels;
  int bytes;
};
constexpr Block kV210Block = {48, 128};
constexpr Block kR210Block = {64, 256};

constexpr int kRowAlignment = 4;

const Descriptor& Describe(eQFCC format) {
  const auto* found = std::find_if(std::begin(kDescriptors), std::end(kDescriptors),
                                   [&](const Descriptor& d) { return d.format == format; });
  return found == std::end(kDescriptors) ? kUnknown : *found;
}

// Meaningful only for the two 10-bit formats; anything but v210 gets the block of r210.
Block RowBlock(eQFCC format) { return format == eQFCC_v210 ? kV210Block : kR210Block; }

// Maps formats with the same byte layout to one name, so that IsSameFourCC treats them as equal.
eQFCC WithoutAlias(eQFCC format) {
  if (format == eQFCC_HDYC) return eQFCC_UYVY;
  return format == eQFCC_RGB32 ? eQFCC_ARGB32 : format;
}

int64_t PaddedRowBytes(eQFCC format, int64_t width) {
  // The row length of a planar format is that of its luma plane, one byte per pixel and without
  // padding.
  if (IsPlanarPixelFormat(format)) return width;
  if (Is10BitPacked(format)) {
    const Block block = RowBlock(format);
    // A v210 row of 1280 pixels takes 27 blocks of 48, so 3456 bytes.
    return DivideRoundingUp(width, block.pixels) * block.bytes;
  }
  return DivideRoundingUp(width * BitsPerPixel(format) / 8, kRowAlignment) * kRowAlignment;
}

}  // namespace

bool IsPackedPixelFormat(eQFCC format) { return Describe(format).storage == Storage::kPacked; }

bool IsPlanarPixelFormat(eQFCC format) { return Describe(format).storage == Storage::kPlanar; }

bool IsRGBPixelFormat(eQFCC format) { return Describe(format).model == Model::kRgb; }

int BitsPerPixel(eQFCC format) { return Describe(format).bits; }

bool IsRgb32(eQFCC format) { return format == eQFCC_RGB32 || format == eQFCC_ARGB32; }

bool IsPacked422(eQFCC format) {
  return format == eQFCC_YUY2 || format == eQFCC_YVYU || format == eQFCC_UYVY ||
         format == eQFCC_HDYC;
}

bool IsPlanar420(eQFCC format) {
  return format == eQFCC_I420 || format == eQFCC_YV12 || format == eQFCC_NV12;
}

bool Is10BitPacked(eQFCC format) { return format == eQFCC_v210 || format == eQFCC_r210; }

bool IsSameFourCC(eQFCC a, eQFCC b) { return WithoutAlias(a) == WithoutAlias(b); }

int32_t RowBytesForWidth(eQFCC format, int32_t width) {
  // A negative width counts as 0, and a length beyond 31 bits also gives 0.
  return SizeOrZero(PaddedRowBytes(format, std::max(width, 0)));
}

int64_t UsedRowBytes(eQFCC format, int32_t width) {
  if (IsPlanarPixelFormat(format)) return width;
  // An odd width still needs its last pair in full: 5 pixels take 3 pairs, 12 bytes, where 16 bits
  // per pixel would give only 10.
  if (IsPacked422(format)) return DivideRoundingUp(width, 2) * 4;
  if (format == eQFCC_v210) return DivideRoundingUp(width, kV210GroupPixels) * kV210GroupBytes;
  return int64_t{width} * BitsPerPixel(format) / 8;
}

int32_t PixelsPerRow(eQFCC format, int32_t row_bytes) {
  if (IsPlanarPixelFormat(format)) return row_bytes;
  if (Is10BitPacked(format)) {
    const Block block = RowBlock(format);
    // Padding counts as pixels here, so this does not undo RowBytesForWidth exactly: 3456 bytes of
    // v210 give 27 * 48 = 1296 pixels, even if the row was made for 1280.
    return row_bytes / block.bytes * block.pixels;
  }
  const int bits = BitsPerPixel(format);
  // The test avoids dividing by 0 for an unknown format. Known formats have at least 8 bits, so
  // the result is never larger than `row_bytes` and fits; only the product needs 64 bits.
  return bits == 0 ? 0 : static_cast<int32_t>(int64_t{row_bytes} * 8 / bits);
}

}  // namespace verdiq
