/*
 * Runs the add, ramp, fir, dot and peak kernels for 16-bit and float samples at the CPU levels the
 * machine supports. RunEveryKernel is instantiated per sample type and handed to CheckKernel; it
 * draws its samples and parameters from the KernelRun it is given. The other two tests fetch a
 * kernel table per level themselves and feed it edge cases whose results are known.
 */
#include "primitives/signal_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "support/kernel_checker.h"

namespace verdiq {
namespace {

template <typename Sample>
Sample* Signal(KernelRun& run, size_t count) {
  auto* samples = reinterpret_cast<Sample*>(run.Noise(count * sizeof(Sample)));
  if constexpr (std::is_same_v<Sample, float>) {
    // Random bits would be NaNs and magnitudes that hide every other sample.
    for (size_t i = 0; i < count; ++i) samples[i] = run.Between(-1500000, 1500000) / 1e6f;
  }
  return samples;
}

template <typename Sample>
void RunEveryKernel(KernelRun& run) {
  const SignalKernels<Sample>& kernels = SignalKernelsFor<Sample>();
  const auto count = static_cast<size_t>(run.width);
  // A filter of kFirTaps taps needs kFirTaps - 1 samples beyond the last output; add, dot and peak
  // read just the first count.
  const Sample* input = Signal<Sample>(run, count + kFirTaps - 1);
  const double taps[kFirTaps] = {0.1, -0.7, 1.3, 0.25, 0.5};
  const double start = run.Between(-80000, 80000) / 2.0;
  const double slope = run.Between(-900, 900) / 4.0;

  kernels.add(input, Signal<Sample>(run, count), count);
  kernels.ramp(Signal<Sample>(run, count), count, start, slope, 0x1p-14);
  kernels.fir(input, taps, Signal<Sample>(run, count), count);
  // Kept as a bit pattern, so that two sums differing in the last place count as different.
  run.Keep(std::bit_cast<int64_t>(kernels.dot(input, Signal<Sample>(run, count), count)));
  run.Keep(std::bit_cast<int64_t>(static_cast<double>(kernels.peak(input, count))));
}

TEST(SignalKernels, GiveTheSameBitsOnEveryLevel) {
  CheckKernel(RunEveryKernel<int16_t>);
  CheckKernel(RunEveryKernel<float>);
}

TEST(SignalKernels, RoundTiesToEvenAndSaturate) {
  for (const CpuLevel level : SupportedCpuLevels()) {
    const SignalKernels<int16_t>& kernels = SignalKernelsFor<int16_t>(level);
    std::vector<int16_t> samples = {1, 3, 5, -1, -3, 30000, -30000, 7, 1};
    // The gain is 3.0 * 0.5 = 1.5 throughout: 3 gives 4.5 and goes to 4, 5 gives 7.5 and goes to
    // 8, and 30000 gives 45000, which is held at 32767.
    kernels.ramp(samples.data(), samples.size(), 3.0, 0.0, 0.5);
    EXPECT_EQ(samples, (std::vector<int16_t>{2, 4, 8, -2, -4, 32767, -32768, 10, 2}));
    // Starts at the -32768 just written, whose magnitude has no 16-bit form and is held at 32767.
    EXPECT_EQ(kernels.peak(&samples[6], 3), 32767);
  }
}

TEST(SignalKernels, PeakPassesOverNaN) {
  std::vector<float> samples(19, NAN);
  samples[1] = -0.75f;
  for (const CpuLevel level : SupportedCpuLevels()) {
    EXPECT_EQ(SignalKernelsFor<float>(level).peak(samples.data(), samples.size()), 0.75f);
  }
}

}  // namespace
}  // namespace verdiq
