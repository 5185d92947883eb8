// The coefficients that the scalar and the vector colour-model kernels share.
#pragma once

namespace verdiq {

namespace hls {

// Added before truncation: rounds to nearest, and a half down where a float is fine enough.
inline constexpr float kRounding = 0.499999f;

// The way back to RGB counts the colour wheel in steps that divide both a hue byte and 30 degrees.
inline constexpr int kHueStep = 4;
inline constexpr int kTurn = 255 * kHueStep;
inline constexpr int kTwelfth = kTurn / 12;
inline constexpr int kRedPhase = 0;
inline constexpr int kGreenPhase = 8 * kTwelfth;
inline constexpr int kBluePhase = 4 * kTwelfth;
inline constexpr int kUnit = 255 * kTwelfth;

}  // namespace hls

// Analogue YUV. The coefficients are thousandths, so integer arithmetic is exact.
namespace yuv {

inline constexpr int kUnit = 1000;
inline constexpr int kFineUnit = kUnit * kUnit;  // Of a product of two coefficients.
inline constexpr int kNeutral = 128;

inline constexpr int kLumaFromR = 299;
inline constexpr int kLumaFromG = 587;
inline constexpr int kLumaFromB = 114;
inline constexpr int kUFromB = 492;  // Of B - Y.
inline constexpr int kVFromR = 877;  // Of R - Y.

inline constexpr int kRFromV = 1140;
inline constexpr int kGFromU = -394;
inline constexpr int kGFromV = -581;
inline constexpr int kBFromU = 2032;

}  // namespace yuv

}  // namespace verdiq
