/*
 * Works out which source samples each target sample reads and with what integer weights.
 * MakeResizeFilter places the target's centre on the source axis, asks Response for a weight at
 * each sample in reach, folds what lies outside onto the edge, and has AppendQuantized scale the
 * result to a fixed total. Nearest and equal lengths skip all this and copy single samples.
 */
#include "primitives/resize_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace verdiq {
namespace {

constexpr double kCubicRadius = 2.0;
constexpr double kLanczosLobes = 3.0;

// Takes a distance of 0 or more. It is 1 at 0 and 0 at 1 and 2, so a target centred on a source
// sample reproduces it. Halfway between samples the four weights are -0.0625, 0.5625, 0.5625 and
// -0.0625.
double LagrangeCubic(double x) {
  if (x < 1) return (x + 1) * (x - 1) * (x - 2) / 2;
  return (x - 1) * (x - 2) * (x - 3) / -6;
}

double TwoParameterCubic(double x, double b, double c) {
  if (x < 1) return (((12 - 9 * b - 6 * c) * x + (12 * b + 6 * c - 18)) * x * x + 6 - 2 * b) / 6;
  return ((((-b - 6 * c) * x + 6 * b + 30 * c) * x - 12 * b - 48 * c) * x + 8 * b + 24 * c) / 6;
}

double Sinc(double x) {
  const double angle = std::numbers::pi * x;
  // The test for 0 avoids dividing 0 by 0 when a target centre falls exactly on a source sample.
  return x == 0 ? 1 : std::sin(angle) / angle;
}

// A filter as a function of the distance, in source samples, from a target sample's centre.
class Response {
 public:
  // `step` is the number of source samples to one target sample.
  Response(Interpolation interpolation, double step)
      : interpolation_(interpolation), step_(step), stretch_(std::max(step, 1.0)) {}

  // The response is zero from this distance on.
  double Radius() const {
    switch (interpolation_) {
      case Interpolation::kLinear:
        return 1;
      case Interpolation::kSuperSampling:
        // Half a target pixel plus half a source pixel: beyond that distance the two no longer
        // touch.
        return (step_ + 1) / 2;
      case Interpolation::kLanczos:
        return kLanczosLobes * stretch_;
      default:
        return kCubicRadius * stretch_;
    }
  }

  double At(double distance) const {
    if (distance >= Radius()) return 0;
    const double x = distance / stretch_;
    switch (interpolation_) {
      case Interpolation::kLinear:
        // Uses the unstretched distance, in keeping with a radius of 1 at every scale.
        return 1 - distance;
      case Interpolation::kSuperSampling:  // The length that the two pixels share.
        // At step 3 the radius is 2: a source pixel at distance 1 counts fully, one at 1.5 by
        // half. At step 0.5 a target pixel inside one source pixel gets 0.5, its own length.
        return std::min({Radius() - distance, step_, 1.0});
      case Interpolation::kLanczos:
        return Sinc(x) * Sinc(x / kLanczosLobes);
      case Interpolation::kBSpline:
        return TwoParameterCubic(x, 1.0, 0.0);
      case Interpolation::kCatmullRom:
        return TwoParameterCubic(x, 0.0, 0.5);
      case Interpolation::kB05C03:
        return TwoParameterCubic(x, 0.5, 0.3);
      default:
        return LagrangeCubic(x);
    }
  }

 private:
  Interpolation interpolation_;
  double step_;
  double stretch_;
};

// Rounds the running sum rather than each weight, which makes the total exact however many and
// however small the weights are.
void AppendQuantized(const std::vector<double>& exact, std::vector<int16_t>& weights) {
  // Three equal weights end at running sums of 5461, 10923 and 16384, and so become 5461, 5462 and
  // 5461. The exact weights must not sum to zero.
  const double scale = kResizeWeightOne / std::accumulate(exact.begin(), exact.end(), 0.0);
  double sum = 0;
  long given = 0;
  for (const double weight : exact) {
    sum += weight;
    const long due = std::lround(sum * scale);
    weights.push_back(static_cast<int16_t>(due - given));
    given = due;
  }
}

ResizeFilter MakeNearestFilter(int source_length, int target_length) {
  ResizeFilter filter;
  filter.taps = 1;
  filter.weights.assign(target_length, kResizeWeightOne);
  for (int64_t i = 0; i < target_length; ++i) {
    // The floor of (i + 0.5) * source / target in integers: from 5 samples to 2 it picks 1 and 3.
    // The 64-bit index keeps the product from overflowing.
    filter.first.push_back(static_cast<int32_t>((2 * i + 1) * source_length / target_length / 2));
  }
  return filter;
}

}  // namespace

ResizeFilter MakeResizeFilter(int source_length, int target_length, Interpolation interpolation) {
  if (interpolation == Interpolation::kNearest || source_length == target_length) {
    return MakeNearestFilter(source_length, target_length);
  }
  const double step = static_cast<double>(source_length) / target_length;
  const Response response(interpolation, step);
  const auto reach = static_cast<int64_t>(std::ceil(2 * response.Radius()));

  ResizeFilter filter;
  // A source shorter than the reach limits the taps, which also keeps the upper bound of the clamp
  // for `first` from going negative.
  filter.taps = static_cast<int>(std::min<int64_t>(reach, source_length));
  std::vector<double> exact;
  for (int i = 0; i < target_length; ++i) {
    const double centre = (i + 0.5) * step - 0.5;
    // The first sample strictly within the radius, as the response is already zero at the radius
    // itself.
    const int64_t start = static_cast<int64_t>(std::floor(centre - response.Radius())) + 1;
    const int64_t first = std::clamp<int64_t>(start, 0, source_length - filter.taps);
    exact.assign(filter.taps, 0.0);
    for (int64_t x = start; x < start + reach; ++x) {
      const int64_t inside = std::clamp<int64_t>(x, 0, source_length - 1);
      // Several positions may fold onto one edge sample, hence the addition. Doubling a length
      // with the linear filter puts the first centre at -0.25; samples -1 and 0 weigh 0.25 and
      // 0.75, and both go to sample 0.
      exact[inside - first] += response.At(std::abs(static_cast<double>(x) - centre));
    }
    filter.first.push_back(static_cast<int32_t>(first));
    AppendQuantized(exact, filter.weights);
  }
  return filter;
}

}  // namespace verdiq
