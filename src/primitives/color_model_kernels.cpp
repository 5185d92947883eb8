/*
 * Converts rows of four-byte pixels between RGB and HLS or analogue YUV, one pixel at a time,
 * using floats only on the way to HLS. Each row function reads a pixel's three samples before it
 * writes any, which is what allows conversion in place.
 */
#include "primitives/color_model_kernels.h"

#include <algorithm>

#include "primitives/color_model_constants.h"
#include "primitives/saturate.h"

namespace verdiq {
namespace {

constexpr int kPixelBytes = 4;

uint8_t HlsByte(float scaled) { return static_cast<uint8_t>(scaled + hls::kRounding); }

float HueDegrees(float r, float g, float b, float max, float spread) {
  float hue;
  // The caller guarantees a spread above zero. Only this branch can go negative, when blue exceeds
  // green: magenta gives -60, which wraps to 300.
  if (r == max) {
    hue = (g - b) * 60.0f / spread;
  } else if (g == max) {
    hue = 120.0f + (b - r) * 60.0f / spread;
  } else {
    hue = 240.0f + (r - g) * 60.0f / spread;
  }
  return hue < 0.0f ? hue + 360.0f : hue;
}

void RgbToHlsRow(const uint8_t* source, uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += kPixelBytes, target += kPixelBytes) {
    const float r = source[2] / 255.0f;
    const float g = source[1] / 255.0f;
    const float b = source[0] / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float lightness = (max + min) / 2.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    // Greys keep hue and saturation 0. Skipping them also avoids dividing by zero, as black and
    // white would make the saturation's divisor 0.
    if (max != min) {
      const float spread = max - min;
      saturation = spread / (lightness <= 0.5f ? max + min : 2.0f - max - min);
      hue = HueDegrees(r, g, b, max, spread);
    }
    target[0] = HlsByte(hue * 255.0f / 360.0f);
    target[1] = HlsByte(lightness * 255.0f);
    target[2] = HlsByte(saturation * 255.0f);
  }
}

// One channel: the lightness, moved by half the chroma along the hue's trapezoid.
uint8_t HlsChannel(int hue, int lightness, int saturation, int phase) {
  // Hue 255 makes a full turn of 1020 and wraps to the same place as hue 0.
  const int position = (hue * hls::kHueStep + phase) % hls::kTurn;
  const int trapezoid =
      std::clamp(std::min(position - 3 * hls::kTwelfth, 9 * hls::kTwelfth - position),
                 -hls::kTwelfth, hls::kTwelfth);
  const int half_chroma = saturation * std::min(lightness, 255 - lightness);
  // half_chroma * trapezoid never exceeds lightness * kUnit, so the sum cannot go negative. Hue 0,
  // lightness 128 and saturation 255 give red 255 and green 1.
  return static_cast<uint8_t>((lightness * hls::kUnit - half_chroma * trapezoid + hls::kUnit / 2) /
                              hls::kUnit);
}

void HlsToRgbRow(const uint8_t* source, uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += kPixelBytes, target += kPixelBytes) {
    const int hue = source[0];
    const int lightness = source[1];
    const int saturation = source[2];
    target[0] = HlsChannel(hue, lightness, saturation, hls::kBluePhase);
    target[1] = HlsChannel(hue, lightness, saturation, hls::kGreenPhase);
    target[2] = HlsChannel(hue, lightness, saturation, hls::kRedPhase);
  }
}

// Division truncates towards zero, so negative values round differently, but those end at or below
// 0 and SaturateByte takes them.
uint8_t RoundedByte(int value, int unit) { return SaturateByte((value + unit / 2) / unit); }

void RgbToYuvRow(const uint8_t* source, uint8_t* target, int width) {
  using namespace yuv;
  for (int x = 0; x < width; ++x, source += kPixelBytes, target += kPixelBytes) {
    const int r = source[0];
    const int g = source[1];
    const int b = source[2];
    const int luma = kLumaFromR * r + kLumaFromG * g + kLumaFromB * b;
    target[0] = RoundedByte(luma, kUnit);
    // luma is still in thousandths, so the product is in millionths and fits an int. Pure red
    // reaches 284 for V and saturates.
    target[1] = RoundedByte(kUFromB * (b * kUnit - luma) + kNeutral * kFineUnit, kFineUnit);
    target[2] = RoundedByte(kVFromR * (r * kUnit - luma) + kNeutral * kFineUnit, kFineUnit);
  }
}

void YuvToRgbRow(const uint8_t* source, uint8_t* target, int width) {
  using namespace yuv;
  for (int x = 0; x < width; ++x, source += kPixelBytes, target += kPixelBytes) {
    const int luma = source[0] * kUnit;
    const int u = source[1] - kNeutral;
    const int v = source[2] - kNeutral;
    target[0] = RoundedByte(luma + kRFromV * v, kUnit);
    target[1] = RoundedByte(luma + kGFromU * u + kGFromV * v, kUnit);
    target[2] = RoundedByte(luma + kBFromU * u, kUnit);
  }
}

}  // namespace

// Filled by position. All four share one signature, so a swapped pair would still compile.
const ColorModelKernels kScalarColorModelKernels = {RgbToHlsRow, HlsToRgbRow, RgbToYuvRow,
                                                    YuvToRgbRow};

}  // namespace verdiq
