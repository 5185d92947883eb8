/*
 * Turns props and a pointer into planes with checked sizes. NormalizedVidProps completes the
 * props, ExtentOfComplete rejects those that describe no picture, StoredLayout places the planes,
 * and ViewLayout adds the pointer. LayOutPicture makes its own layout in a scratch buffer instead.
 * CutView and FieldView narrow an existing view and share its memory, and ClearAroundRows zeroes
 * what the rows of a view leave over.
 */
#include "pixels/picture_view.h"

#include <algorithm>

#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

constexpr int kScratchRowAlignment = 64;

// How many pixels across and down share one sample of a plane.
struct Subsampling {
  int x;
  int y;
};

Subsampling SubsamplingOf(eQFCC format, int plane) {
  if (plane == 0 || format == kFccY444) return {1, 1};
  return {2, IsPlanar420(format) ? 2 : 1};
}

// Each chroma sample position of NV12 holds a Cb and a Cr byte, so its count is doubled here and
// widths stay comparable between formats.
int64_t BytesOfSamples(eQFCC format, int plane, int count) {
  return format == eQFCC_NV12 && plane == 1 ? 2 * int64_t{count} : UsedRowBytes(format, count);
}

int SamplesCovering(int pixels, int subsampling) {
  return static_cast<int>(DivideRoundingUp(pixels, subsampling));
}

// Where a plane lies in a buffer.
struct Placement {
  int64_t offset = 0;
  int64_t stride = 0;
  int width = 0;
  int height = 0;
};
using Layout = std::array<Placement, 3>;

Layout StoredLayout(const Q_VID_PROPS& props) {
  const eQFCC format = props.fccType;
  const int height = Magnitude(props.nHeight);
  const int64_t luma_bytes = int64_t{props.nRowBytes} * height;
  Layout layout = {Placement{0, props.nRowBytes, props.nWidth, height}};
  for (int i = 1; i < PlaneCount(format); ++i) {
    const Subsampling sub = SubsamplingOf(format, i);
    const int samples_per_row = props.nRowBytes / sub.x;
    // Offsets follow the stored row length, not the width. For I420 with 720-byte rows and 480
    // lines, luma takes 345600 bytes, the second plane starts there, and the third starts 345600 /
    // 4 = 86400 bytes later.
    layout[i] = {.offset = luma_bytes + (i - 1) * luma_bytes / (sub.x * sub.y),
                 .stride = format == eQFCC_NV12 ? props.nRowBytes : samples_per_row,
                 .width = std::min(SamplesCovering(props.nWidth, sub.x), samples_per_row),
                 .height = height / sub.y};
  }
  // YV12 stores Cr before Cb. After the swap index 1 is Cb and index 2 is Cr, as in the other
  // three-plane formats.
  if (format == eQFCC_YV12) std::swap(layout[1], layout[2]);
  return layout;
}

int32_t ExtentOfComplete(const Q_VID_PROPS& props) {
  const eQFCC format = props.fccType;
  // This format has a bit count but no plane layout here, so it has to be turned away by name.
  if (BitsPerPixel(format) == 0 || format == kFccYvu9) return 0;
  if (props.nWidth < 1 || props.nHeight == 0) return 0;
  if (props.nRowBytes < UsedRowBytes(format, props.nWidth)) return 0;
  // The last row needs room only for its pixels, so it is left out of the product. Passing this
  // test also keeps the 64-bit sums below from overflowing.
  if (int64_t{props.nRowBytes} * (Magnitude(props.nHeight) - 1) > kLargestSize) return 0;

  const Layout layout = StoredLayout(props);
  int64_t extent = 0;
  for (int i = 0; i < PlaneCount(format); ++i) {
    const Placement& plane = layout[i];
    // A 4:2:0 picture one row high has 1 / 2 = 0 chroma rows, and the last row of such a plane
    // would come out as -1.
    if (plane.width == 0 || plane.height == 0) continue;
    const int64_t last_row = plane.offset + plane.stride * (plane.height - 1);
    extent = std::max(extent, last_row + BytesOfSamples(format, i, plane.width));
  }
  return SizeOrZero(extent);
}

template <typename Byte>
BasicPictureView<Byte> ViewLayout(eQFCC format, const Layout& layout, Byte* bytes) {
  BasicPictureView<Byte> view = {format, layout[0].width, layout[0].height,
                                 format == eQFCC_HDYC ? ColorMatrix::kBt709 : ColorMatrix::kBt601};
  for (int i = 0; i < PlaneCount(format); ++i) {
    const Placement& plane = layout[i];
    // An empty plane keeps its default value, since its offset may lie past the end of the buffer.
    if (plane.width == 0 || plane.height == 0) continue;
    view.planes[i] = {bytes + plane.offset, plane.stride, plane.width, plane.height};
  }
  return view;
}

template <typename Byte>
std::optional<BasicPictureView<Byte>> ViewStored(const Q_VID_PROPS& given, Byte* bytes) {
  const Q_VID_PROPS props = NormalizedVidProps(given);
  if (!bytes || ExtentOfComplete(props) == 0) return std::nullopt;
  Layout layout = StoredLayout(props);
  if (IsBottomUp(props)) {
    // The view starts at the last stored row and steps backwards. With 4 rows of 100 bytes the
    // offset is 300 and the stride -100, so row 3 is at byte 0.
    layout[0].offset = layout[0].stride * (layout[0].height - 1);
    layout[0].stride = -layout[0].stride;
  }
  return ViewLayout(props.fccType, layout, bytes);
}

}  // namespace

int32_t PictureExtent(const Q_VID_PROPS& props) {
  return ExtentOfComplete(NormalizedVidProps(props));
}

std::optional<PictureView> ViewPicture(const Q_VID_PROPS& props, void* bytes) {
  return ViewStored(props, static_cast<uint8_t*>(bytes));
}

std::optional<ConstPictureView> ViewPicture(const Q_VID_PROPS& props, const void* bytes) {
  return ViewStored(props, static_cast<const uint8_t*>(bytes));
}

// Growing the vector may move its bytes, so views laid out earlier in the same `memory` must not
// be used afterwards. A 5 x 5 I420 picture gets rows of 64 bytes: 5 of luma and 3 for each chroma
// plane, 704 bytes in all. The alignment is relative to the start of the buffer.
PictureView LayOutPicture(eQFCC format, int width, int height, std::vector<uint8_t>& memory) {
  Layout layout;
  int64_t size = 0;
  for (int i = 0; i < PlaneCount(format); ++i) {
    const Subsampling sub = SubsamplingOf(format, i);
    const int samples = SamplesCovering(width, sub.x);
    const int64_t stride =
        DivideRoundingUp(BytesOfSamples(format, i, samples), kScratchRowAlignment) *
        kScratchRowAlignment;
    layout[i] = {size, stride, samples, SamplesCovering(height, sub.y)};
    size += stride * layout[i].height;
  }
  if (memory.size() < static_cast<size_t>(size)) memory.resize(static_cast<size_t>(size));
  return ViewLayout(format, layout, memory.data());
}

template <typename Byte>
BasicPictureView<Byte> CutView(const BasicPictureView<Byte>& view, const RECT& rect) {
  BasicPictureView<Byte> cut = {view.format, rect.right - rect.left, rect.bottom - rect.top,
                                view.matrix};
  for (int i = 0; i < PlaneCount(view.format); ++i) {
    const BasicPlane<Byte>& plane = view.planes[i];
    const Subsampling sub = SubsamplingOf(view.format, i);
    const int left = rect.left / sub.x;
    const int top = rect.top / sub.y;
    // Rounding up keeps the chroma of an odd right edge, and the limit respects planes that lack
    // it. Cutting columns 2 to 5 leaves 3 - 1 = 2 chroma samples in a plane 3 wide, but 1 in a
    // plane 2 wide.
    const int width = std::min(SamplesCovering(rect.right, sub.x), plane.width) - left;
    const int height = std::min(SamplesCovering(rect.bottom, sub.y), plane.height) - top;
    if (width <= 0 || height <= 0) continue;
    cut.planes[i] = {plane.Row(top) + BytesOfSamples(view.format, i, left), plane.stride, width,
                     height};
  }
  return cut;
}

template <typename Byte>
BasicPictureView<Byte> FieldView(const BasicPictureView<Byte>& view, int parity) {
  BasicPictureView<Byte> field = view;
  // Chroma rows are split by parity just like luma rows, so each field keeps its own chroma.
  for (BasicPlane<Byte>& plane : field.planes) plane = plane.EveryNthRow(parity, 2);
  field.height = field.planes[0].height;
  return field;
}

// The template bodies are visible only here, so other source files can link to just these
// instances.
template PictureView CutView(const PictureView&, const RECT&);
template ConstPictureView CutView(const ConstPictureView&, const RECT&);
template PictureView FieldView(const PictureView&, int);
template ConstPictureView FieldView(const ConstPictureView&, int);

int PlaneCount(eQFCC format) {
  if (!IsPlanarPixelFormat(format)) return 1;
  return format == eQFCC_NV12 ? 2 : 3;
}

size_t PlaneRowBytes(const ConstPictureView& view, int plane) {
  return static_cast<size_t>(BytesOfSamples(view.format, plane, view.planes[plane].width));
}

void ClearAroundRows(const PictureView& view, uint8_t* first, size_t size) {
  // The planes in the order of their memory, each with its rows in that order too.
  std::array<int, 3> planes = {};
  int count = 0;
  for (int i = 0; i < PlaneCount(view.format); ++i) {
    if (!view.planes[i].IsEmpty()) planes[count++] = i;
  }
  // A bottom-up plane is flipped so that its rows ascend in memory, which the single forward pass
  // below relies on.
  const auto memory_order = [&](int i) {
    const Plane& plane = view.planes[i];
    return plane.stride < 0 ? plane.Flipped() : plane;
  };
  // Sorting by address matters for YV12, where plane 2 lies before plane 1. In index order, the
  // gap before plane 1 would include the Cr samples and wipe them.
  for (int k = 1; k < count; ++k) {
    for (int j = k; j > 0 && memory_order(planes[j]).data < memory_order(planes[j - 1]).data; --j) {
      std::swap(planes[j], planes[j - 1]);
    }
  }

  uint8_t* cleared_to = first;
  for (int k = 0; k < count; ++k) {
    const Plane plane = memory_order(planes[k]);
    const size_t row_bytes = PlaneRowBytes(view, planes[k]);
    for (int y = 0; y < plane.height; ++y) {
      uint8_t* row = plane.Row(y);
      // Whatever lies between the end of one row and the start of the next is cleared. An RGB24
      // row of 6 pixels holds 18 bytes, so with a stride of 20 the last 2 become 0. Rows that the
      // view skips, as a view of one field does, count as gaps too.
      if (row > cleared_to) std::fill(cleared_to, row, uint8_t{0});
      cleared_to = std::max(cleared_to, row + row_bytes);
    }
  }
  if (cleared_to < first + size) std::fill(cleared_to, first + size, uint8_t{0});
}

}  // namespace verdiq
