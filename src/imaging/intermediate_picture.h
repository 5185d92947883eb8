// Lets a step work in the pixel format that suits it, whatever formats its pictures have.
#pragma once

#include <cstdint>
#include <vector>

#include "pixels/picture_view.h"
#include "platform/result.h"

namespace verdiq {

// The memory of one intermediate picture, kept from call to call.
using PictureScratch = std::vector<uint8_t>;

// The memory of a step that may need a copy of either of its pictures.
struct ScratchPair {
  PictureScratch source;
  PictureScratch target;
};

// How an intermediate picture holds its pixels.
struct WorkingFormat {
  eQFCC format;
  ColorMatrix matrix = ColorMatrix::kBt601;
  bool interlaced = false;  // The fields keep their own 4:2:0 chroma.
};

// The format that holds the samples of `format` as three planes: 4:2:0 for 4:2:0, else 4:2:2.
eQFCC PlanarFormatFor(eQFCC format);

// The nearest format whose pixels are whole bytes, for RGB and for 4:2:2.
eQFCC EightBitFormatFor(eQFCC format);

// The format in which `CutView` can take the rectangle: the picture's own, unless the rectangle
// starts inside a v210 group or among rows that share their 4:2:0 chroma. Its left edge is even.
WorkingFormat FormatToCut(const ConstPictureView& picture, const RECT& rect, bool interlaced);

// The bytes of a pixel in each plane of a picture of three planes or of RGB.
int PlanePixelBytes(eQFCC format);

// The matrix of YUV planes that stand between two pictures: that of the first which is YUV.
ColorMatrix MatrixBetween(const ConstPictureView& source, const ConstPictureView& target);

// Converts a picture into the same-size `target`.
HRESULT ColorConvert(const ConstPictureView& source, const PictureView& target, bool interlaced);

// An unwritten picture in `memory`.
PictureView LayOutIntermediate(const WorkingFormat& working, int width, int height,
                               PictureScratch& memory);

// Replaces `picture` by a copy in `memory`, unless it has the working format already.
HRESULT BringToFormat(ConstPictureView& picture, const WorkingFormat& working,
                      PictureScratch& memory);

// Has `write` fill a picture of the working format and of the target's size: the target itself
// where possible, or else one in `memory`, which is then converted into it.
template <class Write>
HRESULT WriteThroughFormat(const PictureView& target, const WorkingFormat& working,
                           PictureScratch& memory, Write write) {
  if (target.format == working.format) return write(target);
  const PictureView intermediate = LayOutIntermediate(working, target.width, target.height, memory);
  RETURN_IF_FAILED(write(intermediate));
  return ColorConvert(intermediate, target, working.interlaced);
}

}  // namespace verdiq
