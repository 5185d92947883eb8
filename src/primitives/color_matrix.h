// The two relations between RGB and studio-range YCbCr, as integer formulas.
#pragma once

#include <cstdint>

namespace verdiq {

enum class ColorMatrix { kBt601, kBt709 };

inline constexpr int kLumaOffset = 16;
inline constexpr int kChromaOffset = 128;

struct RgbWeights {
  int16_t r, g, b;
};

struct ChromaWeights {
  int16_t cb, cr;
};

// Each result is (sum of weight * sample + rounding) / scale, rounded down. YCbCr samples count
// without their offsets, and a pair's chroma comes from the mean of its two pixels.
struct ColorFormulas {
  int32_t scale;
  int32_t rounding;
  RgbWeights y, cb, cr;
  int16_t luma;  // The weight of Y in each of R, G and B.
  ChromaWeights r, g, b;
};

// In thousandths, which is how the weights are published, so results are the nearest exactly.
inline constexpr ColorFormulas kBt601Formulas = {
    .scale = 1000,
    .rounding = 500,
    .y = {257, 504, 98},
    .cb = {-148, -291, 439},
    .cr = {439, -368, -71},
    .luma = 1164,
    .r = {0, 1596},
    .g = {-392, -813},
    .b = {2017, 0},
};

// In 256ths and truncated. The factor 4 brings the scale close to the one above, so that one
// vector division serves both.
inline constexpr ColorFormulas kBt709Formulas = {
    .scale = 4 * 256,
    .rounding = 0,
    .y = {4 * 49, 4 * 157, 4 * 16},
    .cb = {4 * -26, 4 * -87, 4 * 112},
    .cr = {4 * 112, 4 * -102, 4 * -10},
    .luma = 4 * 298,
    .r = {0, 4 * 459},
    .g = {4 * -55, 4 * -137},
    .b = {4 * 542, 0},
};

constexpr const ColorFormulas& FormulasOf(ColorMatrix matrix) {
  return matrix == ColorMatrix::kBt709 ? kBt709Formulas : kBt601Formulas;
}

}  // namespace verdiq
