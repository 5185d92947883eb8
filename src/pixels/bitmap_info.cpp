/*
 * Works out how many bytes a bitmap's picture takes and completes a header with that number. A
 * header's compression and bit count are first turned into a pixel format, whose layout rules then
 * decide whether the size is possible. A size of 0 stands for every refusal, so one test covers
 * them all.
 */
#include "pixels/bitmap_info.h"

#include "pixels/int_math.h"
#include "pixels/pixel_format.h"

namespace verdiq {
namespace {

bool HasHalfWidthChroma(eQFCC format) {
  return IsPacked422(format) || IsPlanar420(format) || format == eQFCC_v210;
}

bool IsBitmapFormat(eQFCC format) {
  return HasHalfWidthChroma(format) || format == kFccIyu2 ||
         (IsRGBPixelFormat(format) && format != eQFCC_RGB8);
}

bool CheckFrameSizeForLayout(eQFCC format, int32_t width, int32_t height) {
  if (!IsBitmapFormat(format)) return false;
  if (HasHalfWidthChroma(format) && width % 2 != 0) return false;
  // An odd negative height leaves -1, not 1, so the comparison with 0 refuses -3 as well as 3.
  return !IsPlanar420(format) || height % 2 == 0;
}

eQFCC PixelFormatOf(const BitmapInfoHeader& header) {
  if (header.biCompression != kBitmapRgb && header.biCompression != kBitmapBitFields) {
    return static_cast<eQFCC>(header.biCompression);
  }
  switch (header.biBitCount) {
    case 32:
      return eQFCC_RGB32;
    case 24:
      return eQFCC_RGB24;
    case 16:
      return kFccRgb565;
    default:
      return eQFCC_Default;
  }
}

}  // namespace

int32_t ImageSizeForFormat(eQFCC format, int32_t width, int32_t height) {
  if (!CheckFrameSizeForLayout(format, width, height)) return 0;
  const int64_t first_plane = int64_t{RowBytesForWidth(format, width)} * Magnitude(height);
  // The chroma of 4:2:0 adds half of the luma: 8 bytes of first plane make 12.
  return SizeOrZero(IsPlanar420(format) ? first_plane + first_plane / 2 : first_plane);
}

bool ValidateBitmapInfoHeader(BitmapInfoHeader& header) {
  if (header.biSize != sizeof header || header.biPlanes != 1) return false;
  if (header.biClrUsed != 0 || header.biClrImportant != 0) return false;
  const int32_t size = ImageSizeForFormat(PixelFormatOf(header), header.biWidth, header.biHeight);
  if (size == 0) return false;
  header.biSizeImage = static_cast<uint32_t>(size);
  return true;
}

}  // namespace verdiq
