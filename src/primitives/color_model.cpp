/*
 * Applies a row kernel to whole pictures, row by row; the public functions differ only in which
 * entry of the ColorModelKernelsFor() table they pass to ConvertRows.
 */
#include "primitives/color_model.h"

#include <algorithm>

#include "primitives/color_model_kernels.h"

namespace verdiq {
namespace {

// Converts the area that both planes share from their first row and column. A larger target keeps
// its other pixels.
void ConvertRows(ColorModelRow convert, ConstPlane source, Plane target) {
  const int width = std::min(source.width, target.width);
  const int height = std::min(source.height, target.height);
  for (int y = 0; y < height; ++y) convert(source.Row(y), target.Row(y), width);
}

}  // namespace

void RGBToHLS_Image(ConstPlane source, Plane target) {
  ConvertRows(ColorModelKernelsFor().rgb_to_hls, source, target);
}

void HLSToRGB_Image(ConstPlane source, Plane target) {
  ConvertRows(ColorModelKernelsFor().hls_to_rgb, source, target);
}

void RGBToYUV_Image(ConstPlane source, Plane target) {
  ConvertRows(ColorModelKernelsFor().rgb_to_yuv, source, target);
}

void YUVToRGB_Image(ConstPlane source, Plane target) {
  ConvertRows(ColorModelKernelsFor().yuv_to_rgb, source, target);
}

}  // namespace verdiq
