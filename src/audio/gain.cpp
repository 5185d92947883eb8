/*
 * Turns decibels into linear factors and runs a ramp over a block through the signal kernels, in
 * fixed point for integer samples.
 */
#include "audio/gain.h"

#include <algorithm>
#include <type_traits>

#include "primitives/signal_kernels.h"

namespace verdiq {

double ComplementDb(double db) { return AmplitudeToDb(std::max(0.0, 1.0 - DbToAmplitude(db))); }

GainRamp GainRamp::FromDb(double db_start, double db_end, size_t samples) {
  const double start = DbToAmplitude(db_start);
  // From 0 dB to silence over 4 samples, the factors are 1, 0.75, 0.5 and 0.25.
  return {start, (DbToAmplitude(db_end) - start) / static_cast<double>(samples)};
}

bool GainRamp::IsAboveZeroWithin(size_t samples) const {
  // A linear ramp peaks at one of its ends, so the first and last factors decide.
  return samples > 0 && (start > 0.0 || start + slope * static_cast<double>(samples - 1) > 0.0);
}

template <typename Sample>
void ApplyGain(std::span<Sample> samples, GainRamp gain, FixedPointGain fixed_point) {
  if (gain.IsUnity()) return;
  double scale = 1.0;
  if constexpr (std::is_integral_v<Sample>) {
    // Under kLevelGain a gain of 0.5 becomes 128, and the scale of 1/256 takes it back.
    gain = {gain.start * fixed_point.unity, gain.slope * fixed_point.unity};
    // A constant factor rounds its halves away from zero, unlike the factors of a ramp.
    if (gain.slope == 0.0) gain.start = std::round(gain.start);
    scale = std::ldexp(1.0, -fixed_point.fraction_bits);
  }
  SignalKernelsFor<Sample>().ramp(samples.data(), samples.size(), gain.start, gain.slope, scale);
}

template void ApplyGain(std::span<int16_t>, GainRamp, FixedPointGain);
template void ApplyGain(std::span<float>, GainRamp, FixedPointGain);

}  // namespace verdiq
