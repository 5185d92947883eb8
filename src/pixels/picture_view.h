// The one place where props and a pointer become planes. Row order, plane offsets and unchecked
// sizes end here: every plane of a view starts at the top row as displayed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "primitives/color_matrix.h"
#include "primitives/plane.h"
#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

template <typename Byte>
struct BasicPictureView {
  eQFCC format = eQFCC_Default;
  int width = 0;
  int height = 0;
  // How the samples of a YUV picture relate to RGB. An intermediate takes that of its source.
  ColorMatrix matrix = ColorMatrix::kBt601;
  // A packed picture has one plane, NV12 has luma and CbCr pairs, and the other planar formats
  // have luma, Cb and Cr, in this order however they are stored. The buffer of an odd-sized planar
  // picture has no room for the chroma of its last column or row: go by each plane's own size.
  std::array<BasicPlane<Byte>, 3> planes = {};

  operator BasicPictureView<const Byte>() const requires(!std::is_const_v<Byte>) {
    return {format, width, height, matrix, {planes[0], planes[1], planes[2]}};
  }
};

using PictureView = BasicPictureView<uint8_t>;
using ConstPictureView = BasicPictureView<const uint8_t>;

// The bytes from a picture's first to the last that a view of it touches, which for a cut or a
// field is less than `VideoBufferSize`. 0 when the props, once completed, describe no picture: an
// unknown format, an empty size, rows shorter than their pixels, or more than 31 bits of memory.
int32_t PictureExtent(const Q_VID_PROPS& props);

// The picture that starts at `bytes`; none for a null pointer or a `PictureExtent` of 0.
std::optional<PictureView> ViewPicture(const Q_VID_PROPS& props, void* bytes);
std::optional<ConstPictureView> ViewPicture(const Q_VID_PROPS& props, const void* bytes);

// An intermediate picture in `memory`, which grows as needed and never shrinks. Its chroma planes
// cover an odd size in full.
PictureView LayOutPicture(eQFCC format, int width, int height, std::vector<uint8_t>& memory);

// A rectangle inside the picture. It must start on a whole pixel pair (YUV), group (v210) and row
// pair (4:2:0).
template <typename Byte>
BasicPictureView<Byte> CutView(const BasicPictureView<Byte>& view, const RECT& rect);

// The even (0) or odd (1) rows. Of an odd height, the even rows are one more.
template <typename Byte>
BasicPictureView<Byte> FieldView(const BasicPictureView<Byte>& view, int parity);

int PlaneCount(eQFCC format);

// The bytes that hold the pixels of one row of a plane.
size_t PlaneRowBytes(const ConstPictureView& view, int plane);

// Sets to 0 each of the `size` bytes from `first` on that no row of the view holds: the ends of
// rows longer than their pixels, and the bytes between and after the planes, which the chroma of
// an odd-sized planar picture leaves over. So a picture that is then written row by row keeps
// nothing of what its memory held before. The view must lie within those bytes.
void ClearAroundRows(const PictureView& view, uint8_t* first, size_t size);

}  // namespace verdiq
