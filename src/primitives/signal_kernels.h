// Arithmetic on whole audio channels of 16-bit or float samples. It is done in doubles; a 16-bit
// result is rounded to nearest, ties to even, and saturated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "primitives/cpu_level.h"

namespace verdiq {

inline constexpr size_t kFirTaps = 5;

template <typename Sample>
struct SignalKernels {
  // sum[i] += addend[i]
  void (*add)(const Sample* addend, Sample* sum, size_t count);
  // samples[i] = samples[i] × factor × scale, where the factor is start + i × slope as a Sample.
  // `start` and `slope` are not NaN.
  void (*ramp)(Sample* samples, size_t count, double start, double slope, double scale);
  // The sum of a[i] × b[i].
  double (*dot)(const Sample* a, const Sample* b, size_t count);
  // output[i] = the sum of input[i + k] × taps[k]; `input` holds count + kFirTaps - 1 samples.
  void (*fir)(const Sample* input, const double* taps, Sample* output, size_t count);
  // The largest magnitude. -32768 counts as 32767, and NaN as nothing.
  Sample (*peak)(const Sample* samples, size_t count);
};

// A real sum depends on its order. Every level adds product i to partial sum i mod 8, the lanes of
// the widest vector, and so gives the same bits.
using PartialSums = std::array<double, 8>;

inline double Total(const PartialSums& sums) {
  return std::accumulate(sums.begin(), sums.end(), 0.0);
}

template <typename Sample>
const SignalKernels<Sample>& ScalarSignalKernels();

template <typename Sample>
const SignalKernels<Sample>& SignalKernelsFor(CpuLevel level = ActiveCpuLevel());

}  // namespace verdiq
