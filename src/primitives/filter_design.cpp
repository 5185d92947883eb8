#include "primitives/filter_design.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace verdiq {
namespace {

double Sinc(double x) {
  const double angle = std::numbers::pi * x;
  return angle == 0.0 ? 1.0 : std::sin(angle) / angle;
}

// The modified Bessel function of order zero, by its power series.
double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; term > sum * std::numeric_limits<double>::epsilon(); ++k) {
    term *= x * x / (4.0 * k * k);
    sum += term;
  }
  return sum;
}

// `position` runs from -1 to 1 across the window. The usual divisor is left out because the taps
// are normalised anyway.
double KaiserWindow(double position, double alpha) {
  return BesselI0(alpha * std::sqrt(std::max(0.0, 1.0 - position * position)));
}

}  // namespace

void DesignLowPass(double cutoff, double centre, double kaiser_alpha, std::span<double> taps) {
  const double reach = static_cast<double>(taps.size()) / 2;
  double sum = 0.0;
  for (size_t i = 0; i < taps.size(); ++i) {
    const double distance = static_cast<double>(i) - centre;
    taps[i] = Sinc(2 * cutoff * distance) * KaiserWindow(distance / reach, kaiser_alpha);
    sum += taps[i];
  }
  for (double& tap : taps) tap /= sum;
}

}  // namespace verdiq
