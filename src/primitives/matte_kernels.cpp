/*
 * Works through a matte one byte at a time in plain C++ and gathers the functions in the scalar
 * table. The vector kernels hand narrow rows and some row ends to that table, so the two sets have
 * to give the same values.
 */
#include "primitives/matte_kernels.h"

#include <algorithm>

namespace verdiq {
namespace {

void KeyRow(const uint8_t* pixels, const KeyEllipsoid& key, uint8_t floor, uint8_t* matte,
            int width) {
  for (int x = 0; x < width; ++x) {
    const int alpha = key.Alpha(key.Excess(pixels + ptrdiff_t{4} * x));
    // The sum may pass 255, but the minimum with matte[x] brings it back into a byte before the
    // cast.
    matte[x] = static_cast<uint8_t>(std::min<int>(matte[x], alpha + floor));
  }
}

void AddInvertedRow(const uint8_t* addend, uint8_t* matte, int width) {
  for (int x = 0; x < width; ++x) {
    matte[x] = static_cast<uint8_t>(std::min(255, matte[x] + 255 - addend[x]));
  }
}

void ClampRow(uint8_t low, uint8_t high, uint8_t* matte, int width) {
  for (int x = 0; x < width; ++x) {
    // With low 200 and high 100, a value of 150 becomes 0 here, and the next test leaves it there.
    if (matte[x] < low) matte[x] = 0;
    if (matte[x] > high) matte[x] = 255;
  }
}

void InvertRow(uint8_t* matte, int width) {
  for (int x = 0; x < width; ++x) matte[x] = 255 - matte[x];
}

void HalveRow(const uint8_t* matte, uint8_t* halved, int pairs) {
  for (int i = 0; i < pairs; ++i, matte += 2) halved[i] = (matte[0] + matte[1] + 1) / 2;
}

bool IsFlat(ConstPlane matte) {
  const auto is_first = [first = *matte.data](uint8_t alpha) { return alpha == first; };
  for (int y = 0; y < matte.height; ++y) {
    if (!std::all_of(matte.Row(y), matte.Row(y) + matte.width, is_first)) return false;
  }
  return true;
}

}  // namespace

const MatteKernels kScalarMatteKernels = {KeyRow,    AddInvertedRow, ClampRow,
                                          InvertRow, HalveRow,       IsFlat};

}  // namespace verdiq
