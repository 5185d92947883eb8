/*
 * Runs the four filters on a whole vector of pixels at a time. `FilterInterior` takes a filter
 * object, calls its `Across` on each row and its `Down` on three neighbouring results, and stores
 * the interior pixels. The extremes stay in bytes, while the mean and the binomial widen to 16
 * bits as `Sums`, unrounded until `Down`, which keeps them equal to the scalar results. When a
 * plane is too small for a vector, the scalar kernel does the work.
 */
#include "primitives/filter3x3_kernels.h"
#include "primitives/kernel_table.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/filter3x3_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

// Each filter is separable. `Across` reduces three neighbours in a row, and `Down` makes the result
// of three such rows.

template <bool kGreatest>
struct Extreme {
  template <class V>
  static HWY_INLINE V Of(V a, V b, V c) {
    return kGreatest ? hn::Max(hn::Max(a, b), c) : hn::Min(hn::Min(a, b), c);
  }

  template <class D>
  HWY_INLINE auto Across(D d, const uint8_t* at) const {
    return Of(hn::LoadU(d, at - 1), hn::LoadU(d, at), hn::LoadU(d, at + 1));
  }

  template <class D, class V>
  HWY_INLINE V Down(D, V above, V row, V below, int, int) const {
    return Of(above, row, below);
  }
};

// Sums in 16 bits, of the even and of the odd columns. Unlike a low and a high half, these come
// apart and together again without a shuffle.
template <class V>
struct Sums {
  V even, odd;
};

template <int kCentreWeight, class V>
HWY_INLINE V Weigh(V before, V centre, V after) {
  // The shift doubles the centre for a weight of 2 and leaves it alone for 1. Other weights do not
  // fit: 3 would multiply by 4.
  return before + after + hn::ShiftLeft<kCentreWeight - 1>(centre);
}

template <int kCentreWeight, class D>
HWY_INLINE auto SumAcross(D d, const uint8_t* at) {
  const hn::RepartitionToWide<D> wide;
  const auto left = hn::BitCast(wide, hn::LoadU(d, at - 1));
  const auto right = hn::BitCast(wide, hn::LoadU(d, at + 1));
  // With `at` on column 10, the first lane of `left` holds columns 9 and 10, and that of `right`
  // 11 and 12. So `even` and `odd` are the centres 10 and 11, and each is also a neighbour of the
  // other.
  const auto even = hn::ShiftRight<8>(left);
  const auto odd = right & hn::Set(wide, 0xFF);
  return Sums<hn::Vec<decltype(wide)>>{Weigh<kCentreWeight>(left & hn::Set(wide, 0xFF), even, odd),
                                       Weigh<kCentreWeight>(even, odd, hn::ShiftRight<8>(right))};
}

struct CappedMean {
  ConstPlane ceiling;

  template <class D>
  HWY_INLINE auto Across(D d, const uint8_t* at) const {
    return SumAcross<1>(d, at);
  }

  template <class D, class V>
  HWY_INLINE auto Down(D d, Sums<V> above, Sums<V> row, Sums<V> below, int x, int y) const {
    // `MulHigh` drops 16 bits where the scalar twin drops 12, so the factor moves up by 4: 455
    // becomes 7280, and a sum of 2295 still gives 254.
    const V ninth = hn::Set(hn::DFromV<V>(), kNinth << (16 - kNinthBits));
    const V even = hn::MulHigh(above.even + row.even + below.even, ninth);
    const V odd = hn::MulHigh(above.odd + row.odd + below.odd, ninth);
    return hn::Min(hn::BitCast(d, even | hn::ShiftLeft<8>(odd)), hn::LoadU(d, ceiling.Row(y) + x));
  }
};

struct Binomial {
  template <class D>
  HWY_INLINE auto Across(D d, const uint8_t* at) const {
    return SumAcross<2>(d, at);
  }

  template <class D, class V>
  HWY_INLINE auto Down(D d, Sums<V> above, Sums<V> row, Sums<V> below, int, int) const {
    const V even = hn::ShiftRight<4>(Weigh<2>(above.even, row.even, below.even));
    const V odd = hn::ShiftRight<4>(Weigh<2>(above.odd, row.odd, below.odd));
    // A sum reaches at most 16 * 255 = 4080, and 4080 >> 4 is 255, so neither half spills into the
    // other's byte.
    return hn::BitCast(d, even | hn::ShiftLeft<8>(odd));
  }
};

// Walks down one column of vectors after the other, so that each row is reduced only once. A narrow
// plane takes narrower vectors; false when it is too narrow for any.
template <class Filter, class D = hn::ScalableTag<uint8_t>>
bool FilterInterior(const Filter filter, const ConstPlane source, const Plane target, D d = {}) {
  constexpr int kLanes = hn::MaxLanes(D());
  // `Across` reads one pixel to either side, so a plane needs two columns more than the vector has
  // lanes: 18 for the narrowest, of 16.
  if (source.width - 2 < kLanes || source.height < 3) {
    if constexpr (kLanes > 16) return FilterInterior(filter, source, target, hn::Half<D>());
    return false;
  }
  CoverWithVectors(source.width - 2, kLanes, [&](int column) HWY_ATTR {
    // A width of 50 with 32 lanes gives runs at x = 1 and 17. The second writes columns 17 to 32
    // again with the same bytes, which holds only while target and source are apart.
    const int x = column + 1;
    auto above = filter.Across(d, source.Row(0) + x);
    auto row = filter.Across(d, source.Row(1) + x);
    for (int y = 1; y + 1 < source.height; ++y) {
      const auto below = filter.Across(d, source.Row(y + 1) + x);
      hn::StoreU(filter.Down(d, above, row, below, x, y), d, target.Row(y) + x);
      above = row;
      row = below;
    }
  });
  return true;
}

void Erode(ConstPlane source, Plane target) {
  if (!FilterInterior(Extreme<false>(), source, target))
    kScalarFilter3x3Kernels.erode(source, target);
}

void Dilate(ConstPlane source, Plane target) {
  if (!FilterInterior(Extreme<true>(), source, target))
    kScalarFilter3x3Kernels.dilate(source, target);
}

void MeanUpTo(ConstPlane source, ConstPlane ceiling, Plane target) {
  if (!FilterInterior(CappedMean{ceiling}, source, target)) {
    kScalarFilter3x3Kernels.mean_up_to(source, ceiling, target);
  }
}

void Gauss(ConstPlane source, Plane target) {
  if (!FilterInterior(Binomial(), source, target)) kScalarFilter3x3Kernels.gauss(source, target);
}

constexpr Filter3x3Kernels kKernels = {Erode, Dilate, MeanUpTo, Gauss};

}  // namespace
}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
// Compiled in one pass only, yet it refers to the `kKernels` of all three vector levels.
const verdiq::Filter3x3Kernels& verdiq::Filter3x3KernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarFilter3x3Kernels, kKernels);
}
#endif
