/*
 * Picks the formats in which pictures can be scaled, cut or mirrored, and makes the copies that
 * hold them. `BringToFormat` converts a source on its way in, and `WriteThroughFormat` a result on
 * its way out. Both lay the copy out in memory that the caller keeps, so a copy lasts until that
 * memory is laid out again.
 */
#include "imaging/intermediate_picture.h"

#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"

namespace verdiq {

eQFCC PlanarFormatFor(eQFCC format) {
  if (format == eQFCC_NV12) return eQFCC_I420;
  return IsPlanar420(format) ? format : kFccY422;
}

eQFCC EightBitFormatFor(eQFCC format) {
  if (format == eQFCC_r210) return eQFCC_RGB32;
  return format == eQFCC_v210 ? eQFCC_UYVY : format;
}

WorkingFormat FormatToCut(const ConstPictureView& picture, const RECT& rect, bool interlaced) {
  WorkingFormat working = {picture.format, picture.matrix, interlaced};
  if (picture.format == eQFCC_v210 && rect.left % kV210GroupPixels != 0)
    working.format = eQFCC_UYVY;
  // Chroma rows belong to the fields in turn, so a cut on an odd one would exchange their colours.
  const int rows_sharing_chroma = interlaced ? 4 : 2;
  // An interlaced cut from row 2 goes to 4:2:2, since 2 % 4 is not 0, while a progressive one from
  // row 2 stays 4:2:0. In 4:2:2 every row has chroma of its own, so any row can come first.
  if (IsPlanar420(picture.format) && rect.top % rows_sharing_chroma != 0) working.format = kFccY422;
  return working;
}

int PlanePixelBytes(eQFCC format) {
  return IsRGBPixelFormat(format) ? BitsPerPixel(format) / 8 : 1;
}

ColorMatrix MatrixBetween(const ConstPictureView& source, const ConstPictureView& target) {
  return IsRGBPixelFormat(source.format) ? target.matrix : source.matrix;
}

HRESULT ColorConvert(const ConstPictureView& source, const PictureView& target, bool interlaced) {
  return interlaced ? ConvertInterlacedView(source, target) : ConvertView(source, target);
}

PictureView LayOutIntermediate(const WorkingFormat& working, int width, int height,
                               PictureScratch& memory) {
  PictureView picture = LayOutPicture(working.format, width, height, memory);
  // The layout is not told the matrix, and later conversions read it from the view.
  picture.matrix = working.matrix;
  return picture;
}

HRESULT BringToFormat(ConstPictureView& picture, const WorkingFormat& working,
                      PictureScratch& memory) {
  // A planar picture of one row or column has no chroma, and its copy gets some.
  const bool complete = !picture.planes[PlaneCount(picture.format) - 1].IsEmpty();
  if (picture.format == working.format && complete) return S_OK;
  const PictureView copy = LayOutIntermediate(working, picture.width, picture.height, memory);
  RETURN_IF_FAILED(ColorConvert(picture, copy, working.interlaced));
  // From here on the caller's view points into `memory`, which must outlive its use.
  picture = copy;
  return S_OK;
}

}  // namespace verdiq
