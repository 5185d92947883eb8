/*
 * Runs the same five operations on vectors, compiled again for each target that Highway enables.
 * `ForEachVector` drives the ones computed in doubles: it hands a generic step a tag for whole
 * vectors, then a tag of one lane for the rest, so both follow the same arithmetic. `Add` and
 * `Peak` keep their own loops and pass the rest to the scalar table. `SignalKernelsFor` is
 * compiled once and picks a table by CPU level.
 */
#include <algorithm>
#include <type_traits>

#include "primitives/kernel_table.h"
#include "primitives/sample_rounding.h"
#include "primitives/signal_kernels.h"
#undef HWY_TARGET_INCLUDE
// Highway includes this path again for each target, so it must follow the file if that moves.
#define HWY_TARGET_INCLUDE "primitives/signal_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

using WholeVector = hn::ScalableTag<double>;
using OneLane = hn::CappedTag<double, 1>;

// Reads only as many samples as `d` has lanes: eight doubles take 16 bytes.
template <class D>
HWY_INLINE hn::Vec<D> LoadReal(D d, const int16_t* samples) {
  const auto narrow = hn::LoadU(hn::Rebind<int16_t, D>(), samples);
  return hn::PromoteTo(d, hn::PromoteTo(hn::Rebind<int32_t, D>(), narrow));
}

template <class D>
HWY_INLINE hn::Vec<D> LoadReal(D d, const float* samples) {
  return hn::PromoteTo(d, hn::LoadU(hn::Rebind<float, D>(), samples));
}

// The nearest value that a Sample can hold, still as a double.
template <typename Sample, class D>
HWY_INLINE hn::Vec<D> Quantize(D d, hn::Vec<D> value) {
  if constexpr (std::is_integral_v<Sample>) {
    return hn::Round(hn::Clamp(value, hn::Set(d, INT16_MIN), hn::Set(d, INT16_MAX)));
  } else {
    // Going through float drops the same bits as the scalar cast to `Sample`.
    return hn::PromoteTo(d, hn::DemoteTo(hn::Rebind<float, D>(), value));
  }
}

template <class D>
HWY_INLINE void StoreReal(D d, hn::Vec<D> value, int16_t* samples) {
  const hn::Rebind<int16_t, D> narrow;
  // Conversion to int32 truncates, so the value is rounded first: 2.7 would otherwise be stored as
  // 2.
  const auto whole = hn::DemoteTo(hn::Rebind<int32_t, D>(), Quantize<int16_t>(d, value));
  hn::StoreU(hn::DemoteTo(narrow, whole), narrow, samples);
}

template <class D>
HWY_INLINE void StoreReal(D, hn::Vec<D> value, float* samples) {
  const hn::Rebind<float, D> narrow;
  hn::StoreU(hn::DemoteTo(narrow, value), narrow, samples);
}

// Calls `step(tag, index)` for whole vectors and then for each sample that is left.
template <class Step>
HWY_INLINE void ForEachVector(size_t count, Step step) {
  // With eight lanes and 19 samples, the steps start at 0 and 8, then 16, 17 and 18 go singly.
  const size_t lanes = hn::Lanes(WholeVector());
  size_t i = 0;
  for (; i + lanes <= count; i += lanes) step(WholeVector(), i);
  for (; i < count; ++i) step(OneLane(), i);
}

template <typename Sample>
void Add(const Sample* addend, Sample* sum, size_t count) {
  // Works in lanes of `Sample`, not doubles. The saturating add matches the scalar clamp: 30000 +
  // 10000 gives 32767.
  const hn::ScalableTag<Sample> d;
  size_t i = 0;
  for (; i + hn::Lanes(d) <= count; i += hn::Lanes(d)) {
    if constexpr (std::is_integral_v<Sample>) {
      hn::StoreU(hn::SaturatedAdd(hn::LoadU(d, sum + i), hn::LoadU(d, addend + i)), d, sum + i);
    } else {
      hn::StoreU(hn::LoadU(d, sum + i) + hn::LoadU(d, addend + i), d, sum + i);
    }
  }
  ScalarSignalKernels<Sample>().add(addend + i, sum + i, count - i);
}

template <typename Sample>
void Ramp(Sample* samples, size_t count, double start, double slope, double scale) {
  // HWY_ATTR is needed because a lambda may not inherit the target's attributes from the function
  // around it.
  ForEachVector(count, [&](auto d, size_t i) HWY_ATTR {
    // The index is built from `i` each time, not carried along, so no rounding error builds up.
    const auto index = hn::Iota(d, 0) + hn::Set(d, static_cast<double>(i));
    const auto factor = Quantize<Sample>(d, hn::Set(d, start) + index * hn::Set(d, slope));
    StoreReal(d, LoadReal(d, samples + i) * factor * hn::Set(d, scale), samples + i);
  });
}

template <typename Sample>
double Dot(const Sample* a, const Sample* b, size_t count) {
  PartialSums sums{};
  ForEachVector(count, [&](auto d, size_t i) HWY_ATTR {
    // Whole vectors start at multiples of their lane count, which divides 8, so they never run
    // past the end of `sums`. With four lanes, i = 12 uses sums 4 to 7; a single sample at 13 uses
    // sum 5.
    double* const sum = &sums[i % sums.size()];
    hn::StoreU(hn::LoadU(d, sum) + LoadReal(d, a + i) * LoadReal(d, b + i), d, sum);
  });
  return Total(sums);
}

template <typename Sample>
void Fir(const Sample* input, const double* taps, Sample* output, size_t count) {
  ForEachVector(count, [&](auto d, size_t i) HWY_ATTR {
    auto sum = hn::Zero(d);
    // The last load ends at input[count + kFirTaps - 2], which is why `input` must be longer than
    // `output`.
    for (size_t k = 0; k < kFirTaps; ++k) sum += LoadReal(d, input + i + k) * hn::Set(d, taps[k]);
    StoreReal(d, sum, output + i);
  });
}

template <typename Sample>
Sample Peak(const Sample* samples, size_t count) {
  const WholeVector d;
  auto peaks = hn::Zero(d);
  size_t i = 0;
  for (; i + hn::Lanes(d) <= count; i += hn::Lanes(d)) {
    // Max would let a NaN through.
    const auto magnitudes = hn::Abs(LoadReal(d, samples + i));
    peaks = hn::IfThenElse(magnitudes > peaks, magnitudes, peaks);
  }
  // Starting from zero, an empty channel or one of NaNs gives 0. `ToSample` brings a magnitude of
  // 32768 down to 32767.
  return std::max(ToSample<Sample>(hn::GetLane(hn::MaxOfLanes(d, peaks))),
                  ScalarSignalKernels<Sample>().peak(samples + i, count - i));
}

template <typename Sample>
constexpr SignalKernels<Sample> kKernels = {Add, Ramp, Dot, Fir, Peak};

}  // namespace
}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
namespace verdiq {

template <typename Sample>
const SignalKernels<Sample>& SignalKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, ScalarSignalKernels<Sample>(), kKernels<Sample>);
}

template const SignalKernels<int16_t>& SignalKernelsFor(CpuLevel);
template const SignalKernels<float>& SignalKernelsFor(CpuLevel);

}  // namespace verdiq
#endif
