/*
 * Computes the alpha kernels one pixel at a time; the vector kernels call the same table for the
 * ends of their rows.
 */
#include "primitives/alpha_kernels.h"

namespace verdiq {
namespace {

void ApplyAlpha(uint8_t alpha, uint8_t* pixel) {
  // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  for (int i = 0; i < 3; ++i) pixel[i] = static_cast<uint8_t>((pixel[i] * alpha + 127) / 255);
  pixel[3] = alpha;
}

void MergeRow(const uint8_t* matte, uint8_t* pixels, int width) {
  for (int x = 0; x < width; ++x, pixels += 4) pixels[3] = matte[x];
}

void PremultiplyRow(uint8_t* pixels, int width) {
  for (int x = 0; x < width; ++x, pixels += 4) ApplyAlpha(pixels[3], pixels);
}

void MergePremultiplyRow(const uint8_t* matte, uint8_t* pixels, int width) {
  for (int x = 0; x < width; ++x, pixels += 4) ApplyAlpha(matte[x], pixels);
}

}  // namespace

const AlphaKernels kScalarAlphaKernels = {MergeRow, PremultiplyRow, MergePremultiplyRow};

}  // namespace verdiq
