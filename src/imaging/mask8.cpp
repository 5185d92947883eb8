/*
 * Reduces a picture to one byte a pixel with a row function chosen once from its format. Only the
 * first plane is read, which holds the luma of a planar picture and everything of a packed one.
 * When the sizes differ, the mask is built at the source's size and then stretched.
 */
#include "imaging/mask8.h"

#include <vector>

#include "pixels/pixel_format.h"
#include "primitives/blend_kernels.h"
#include "primitives/resize.h"
#include "verdiq/results.h"

namespace verdiq {
namespace {

using MaskRow = void (*)(const uint8_t* source, uint8_t* mask, int pixels);

// `kPixelBytes` is the step and `kIndex` the start: <2, 1> reads bytes 1, 3, 5 of a UYVY row, its
// luma.
template <int kPixelBytes, int kIndex>
void PickByte(const uint8_t* source, uint8_t* mask, int pixels) {
  for (ptrdiff_t x = 0; x < pixels; ++x) mask[x] = source[x * kPixelBytes + kIndex];
}

// Each colour counts 0.333.
template <int kPixelBytes>
void Grey(const uint8_t* source, uint8_t* mask, int pixels) {
  for (int x = 0; x < pixels; ++x, source += kPixelBytes) {
    // The added 500 rounds to nearest and keeps white at full: 765 * 333 + 500 = 255245, which
    // gives 255.
    mask[x] = static_cast<uint8_t>(((source[0] + source[1] + source[2]) * 333 + 500) / 1000);
  }
}

MaskRow MaskRowFor(eQFCC format) {
  switch (format) {
    case eQFCC_ARGB32:
      return BlendKernelsFor().alpha_to_mask;
    case eQFCC_RGB32:
      return Grey<4>;
    case eQFCC_RGB24:
      return Grey<3>;
    case eQFCC_YUY2:
      return PickByte<2, 0>;
    case eQFCC_UYVY:
    case eQFCC_HDYC:
      return PickByte<2, 1>;
    default:
      return IsPlanarPixelFormat(format) ? PickByte<1, 0> : nullptr;
  }
}

}  // namespace

HRESULT BuildMask8(const ConstPictureView& source, const Plane& mask) {
  const MaskRow mask_row = MaskRowFor(source.format);
  if (!mask_row) return kNoMaskForFormat;

  const bool same_size = source.width == mask.width && source.height == mask.height;
  std::vector<uint8_t> memory;
  // RGB8 serves here merely as a layout of one byte a pixel.
  const Plane unscaled =
      same_size ? mask : LayOutPicture(eQFCC_RGB8, source.width, source.height, memory).planes[0];
  for (int y = 0; y < source.height; ++y) {
    mask_row(source.planes[0].Row(y), unscaled.Row(y), source.width);
  }
  if (!same_size) Resizer().Resize(unscaled, mask, 1, Interpolation::kLinear);
  return S_OK;
}

}  // namespace verdiq
