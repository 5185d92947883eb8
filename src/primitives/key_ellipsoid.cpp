#include "primitives/key_ellipsoid.h"

#include <algorithm>
#include <cmath>

namespace verdiq {
namespace {

constexpr double kMaxWeight = 16382.0;
constexpr double kMaxSurface = 1073741822.0;
constexpr double kMinScale = 0.001;
constexpr float kHardRamp = 0.001f;

// A ramp this wide already makes every colour transparent, and its square is far from overflow.
constexpr int32_t kMaxSmooth = 1 << 20;

int32_t ByteOf(uint32_t value, int index) {
  return static_cast<int32_t>(value >> 8 * index & 0xFF);
}

int64_t Square(int64_t value) { return value * value; }

int64_t ScaledDown(int64_t value, double scale) {
  return static_cast<int64_t>(std::floor(static_cast<double>(value) / scale + 0.5));
}

// The ramp that reaches 256 at the weighted squared distance `outer`.
float RampBetween(int64_t inner, int64_t outer) {
  const float span = static_cast<float>(outer) - static_cast<float>(inner);
  return span > 0 ? std::sqrt(2 * span) / 512 : kHardRamp;
}

// The greatest excess whose alpha is at most `alpha`, found bit by bit: alpha never falls as the
// excess grows.
int32_t LastExcessUpTo(const KeyEllipsoid& key, int alpha) {
  int32_t excess = 0;
  for (int32_t bit = 1 << 30; bit != 0; bit >>= 1) {
    if (key.Alpha(excess | bit) <= alpha) excess |= bit;
  }
  return excess;
}

}  // namespace

// The test sum(d^2 / radius^2) <= 1 is multiplied by the product of the squared radii, and then
// scaled to fit 16-bit weights and 32-bit sums.
KeyEllipsoid::KeyEllipsoid(uint32_t colour, uint32_t radii, int32_t smooth) {
  std::array<int64_t, 3> radius{};
  for (int i = 0; i < 3; ++i) {
    centre[i] = std::clamp(ByteOf(colour, i), 1, 254);
    radius[i] = std::max(ByteOf(radii, i), 1);
  }
  const int64_t product = Square(radius[0] * radius[1] * radius[2]);
  const int64_t heaviest = product / Square(*std::min_element(radius.begin(), radius.end()));
  const double scale = std::max({static_cast<double>(product >> 1) / kMaxSurface,
                                 static_cast<double>(heaviest) / kMaxWeight, kMinScale});

  int64_t ramp_ends = 0;
  for (int i = 0; i < 3; ++i) {
    weights[i] = static_cast<int32_t>(ScaledDown(product / Square(radius[i]), scale));
    ramp_ends += Square(radius[i] + std::clamp(smooth, -kMaxSmooth, kMaxSmooth)) * weights[i];
  }
  const int64_t scaled_product = ScaledDown(product, scale);
  surface = static_cast<int32_t>(scaled_product / 2);
  ramp = RampBetween(scaled_product, ramp_ends / 3);
  CutRamp(1, 254);
}

void KeyEllipsoid::CutRamp(int low, int high) {
  last_transparent = LastExcessUpTo(*this, std::max(low - 1, 0));
  last_translucent = LastExcessUpTo(*this, std::clamp(high, 0, 254));
}

int32_t KeyEllipsoid::Excess(const uint8_t* pixel) const {
  int32_t excess = -surface;
  for (int i = 0; i < 3; ++i) {
    const int32_t offset = pixel[i] - centre[i];
    excess += offset * offset / 2 * weights[i];
  }
  return excess;
}

uint8_t KeyEllipsoid::Alpha(int32_t excess) const {
  if (excess <= last_transparent) return 0;
  if (excess > last_translucent) return 255;
  const float steps = std::sqrt(static_cast<float>(excess)) / ramp;
  return static_cast<uint8_t>(std::lrint(std::min(steps, 255.0f)));
}

}  // namespace verdiq
