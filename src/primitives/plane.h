// The one view through which kernels see a picture plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace verdiq {

// Rows of bytes that someone else owns. Row order, cuts and fields are all in `data` and `stride`.
// `width` counts pixels; how many bytes each has is known to whoever takes the view.
template <class Byte>
struct BasicPlane {
  Byte* data = nullptr;  // The first byte of row 0.
  ptrdiff_t stride = 0;  // Bytes from one row to the next; negative walks up through memory.
  int width = 0;
  int height = 0;

  bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }
  Byte* Row(int y) const noexcept { return data + y * stride; }

  // `count` rows from row `first` on.
  BasicPlane Rows(int first, int count) const noexcept {
    return {count > 0 ? Row(first) : data, stride, width, count};
  }

  // A rectangle, which must lie inside the plane.
  BasicPlane Cut(int x, int y, int cut_width, int cut_height, int pixel_bytes) const noexcept {
    return {Row(y) + ptrdiff_t{x} * pixel_bytes, stride, cut_width, cut_height};
  }

  // Rows first, first + step, and so on: a field, or a band of interleaved rows.
  BasicPlane EveryNthRow(int first, int step) const noexcept {
    const int count = first < height ? (height - first - 1) / step + 1 : 0;
    return {count > 0 ? Row(first) : data, stride * step, width, count};
  }

  // The same rows, last first.
  BasicPlane Flipped() const noexcept {
    return {height > 0 ? Row(height - 1) : data, -stride, width, height};
  }

  operator BasicPlane<const Byte>() const noexcept requires(!std::is_const_v<Byte>) {
    return {data, stride, width, height};
  }
};

using Plane = BasicPlane<uint8_t>;
using ConstPlane = BasicPlane<const uint8_t>;

}  // namespace verdiq
