/*
 * Plain loops for five operations on audio channels, gathered in one table for each sample type.
 * The vector kernels call this table for the samples left after their last whole vector, so a
 * change to a result here must be made there too.
 */
#include "primitives/signal_kernels.h"

#include <algorithm>
#include <cmath>

#include "primitives/sample_rounding.h"

namespace verdiq {
namespace {

template <typename Sample>
void Add(const Sample* addend, Sample* sum, size_t count) {
  for (size_t i = 0; i < count; ++i) sum[i] = ToSample<Sample>(sum[i] + addend[i]);
}

template <typename Sample>
void Ramp(Sample* samples, size_t count, double start, double slope, double scale) {
  for (size_t i = 0; i < count; ++i) {
    // The factor is rounded to a Sample before the product. With 16-bit samples a factor of 16384
    // and a scale of 2^-15 halve the sample, but a factor of 0.4 becomes 0.
    const double factor = ToSample<Sample>(start + static_cast<double>(i) * slope);
    samples[i] = ToSample<Sample>(samples[i] * factor * scale);
  }
}

template <typename Sample>
double Dot(const Sample* a, const Sample* b, size_t count) {
  PartialSums sums{};
  for (size_t i = 0; i < count; ++i) sums[i % sums.size()] += static_cast<double>(a[i]) * b[i];
  return Total(sums);
}

template <typename Sample>
void Fir(const Sample* input, const double* taps, Sample* output, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    double sum = 0.0;
    for (size_t k = 0; k < kFirTaps; ++k) sum += input[i + k] * taps[k];
    output[i] = ToSample<Sample>(sum);
  }
}

template <typename Sample>
Sample Peak(const Sample* samples, size_t count) {
  double peak = 0.0;
  // The order of the arguments matters: comparing with NaN is false, and `max` then returns its
  // first, the old peak.
  for (size_t i = 0; i < count; ++i) peak = std::max<double>(peak, std::abs(samples[i]));
  return ToSample<Sample>(peak);
}

}  // namespace

template <typename Sample>
const SignalKernels<Sample>& ScalarSignalKernels() {
  static constexpr SignalKernels<Sample> kKernels = {Add, Ramp, Dot, Fir, Peak};
  return kKernels;
}

// The template's body is visible only here, so these two instantiations are the ones other files
// can link to.
template const SignalKernels<int16_t>& ScalarSignalKernels();
template const SignalKernels<float>& ScalarSignalKernels();

}  // namespace verdiq
