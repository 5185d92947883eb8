#include <algorithm>

#include "primitives/kernel_table.h"
#include "primitives/resize_kernels.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/resize_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#if VERDIQ_VECTOR_TARGET
#include "primitives/vector_blocks.h"

HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

using Samples = hn::ScalableTag<int16_t>;
using Sums = hn::ScalableTag<int32_t>;
using SampleVector = hn::Vec<Samples>;
using SumVector = hn::Vec<Sums>;

constexpr int kSampleLanes = hn::MaxLanes(Samples());
constexpr int kSumLanes = hn::MaxLanes(Sums());

// Adds to each sum the products of its two neighbouring samples and weights: one instruction.
HWY_INLINE SumVector AddPairProducts(SampleVector samples, SampleVector weights, SumVector sums) {
  SumVector odd = hn::Zero(Sums());
  const SumVector even = hn::ReorderWidenMulAccumulate(Sums(), samples, weights, sums, odd);
  return hn::RearrangeToOddPlusEven(even, odd);
}

HWY_INLINE SampleVector LoadWidened(const uint8_t* bytes) {
  return hn::PromoteTo(Samples(), hn::LoadU(hn::Rebind<uint8_t, Samples>(), bytes));
}

HWY_INLINE SampleVector AlternateWeights(int16_t even, int16_t odd) {
  return hn::BitCast(Samples(), hn::Set(Sums(), odd * 0x10000 + static_cast<uint16_t>(even)));
}

// `kTaps` is 0 when only `taps` knows. Known, it lets the weights stay in registers.
template <int kTaps>
void BlendRowsOf(const uint8_t* rows, ptrdiff_t stride, const int16_t* HWY_RESTRICT weights,
                 int taps, int16_t* HWY_RESTRICT target, int count) {
  if constexpr (kTaps != 0) taps = kTaps;
  const Samples d;
  for (int next = 0; next < count; next += kSampleLanes) {
    const int x = std::min(next, count - kSampleLanes);  // The last vector overlaps the one before.
    SumVector low = hn::Set(Sums(), 1 << (kFirstPassShift - 1));
    SumVector high = low;
    for (int k = 0; k < taps; k += 2) {
      const bool paired = k + 1 < taps;
      const SampleVector upper = LoadWidened(rows + k * stride + x);
      const SampleVector lower = paired ? LoadWidened(rows + (k + 1) * stride + x) : upper;
      const SampleVector pair = AlternateWeights(weights[k], paired ? weights[k + 1] : 0);
      low = AddPairProducts(hn::InterleaveLower(d, upper, lower), pair, low);
      high = AddPairProducts(hn::InterleaveUpper(d, upper, lower), pair, high);
    }
    // Packing works block by block, as interleaving did, and so restores the order.
    hn::StoreU(hn::ReorderDemote2To(d, hn::ShiftRight<kFirstPassShift>(low),
                                    hn::ShiftRight<kFirstPassShift>(high)),
               d, target + x);
  }
}

void BlendRows(const uint8_t* rows, ptrdiff_t stride, const int16_t* weights, int taps,
               int16_t* target, int count) {
  const auto blend = count < kSampleLanes ? kScalarResizeKernels.blend_rows
                     : taps == 1          ? BlendRowsOf<1>
                     : taps == 2          ? BlendRowsOf<2>
                                          : BlendRowsOf<0>;
  blend(rows, stride, weights, taps, target, count);
}

// Puts each channel of a block's first pixel beside the same channel of its second.
template <int kChannels>
HWY_INLINE SampleVector PairUpChannels(SampleVector samples) {
  constexpr uint8_t n = 2 * kChannels;
  alignas(kBlockBytes) static constexpr uint8_t kOrder[kBlockBytes] = {
      0, 1, n, n + 1, 2, 3, n + 2, n + 3, 4, 5, n + 4, n + 5, 6, 7, n + 6, n + 7};
  const auto order = hn::LoadDup128(hn::ScalableTag<uint8_t>(), kOrder);
  return hn::TableLookupBytes(samples, hn::BitCast(Samples(), order));
}

// The filter's lists as plain values, which a store of bytes cannot be suspected of changing.
struct Columns {
  const int16_t* row;
  const int32_t* offsets;
  const int16_t* weights;
  ptrdiff_t weights_per_block;
  int blocks;
};

// Four sums for each target pixel from `x` on: its channels, or the quarters of its only one.
template <int kChannels>
HWY_INLINE SumVector SumBlocks(const Columns& columns, int x) {
  const int16_t* row = columns.row;
  const int16_t* weights = columns.weights + ptrdiff_t{x} * ColumnFilter::kBlockSamples;
  SumVector sums = hn::Zero(Sums());
  for (int block = 0; block < columns.blocks; ++block) {
    SampleVector samples = LoadBlocks(
        Samples(), [&](int i) { return row + columns.offsets[i]; }, x);
    if constexpr (kChannels != 1) samples = PairUpChannels<kChannels>(samples);
    sums = AddPairProducts(samples, hn::LoadU(Samples(), weights), sums);
    row += ColumnFilter::TapsPerBlock(kChannels) * kChannels;
    weights += columns.weights_per_block;
  }
  return sums;
}

HWY_INLINE SumVector AddNeighbours(SumVector first, SumVector second) {
  return hn::Add(hn::ConcatEven(Sums(), second, first), hn::ConcatOdd(Sums(), second, first));
}

template <int kChannels>
constexpr int kPixelsPerVector = kChannels == 1 ? kSumLanes : kBlocksIn<Sums>;

// Writes `kSumLanes` bytes, which begin with the target pixels from `x` on.
template <int kChannels>
HWY_INLINE void StorePixels(const Columns& columns, int x, uint8_t* target) {
  SumVector sums = SumBlocks<kChannels>(columns, x);
  if constexpr (kChannels == 1) {
    constexpr int n = kBlocksIn<Sums>;
    sums = AddNeighbours(
        AddNeighbours(sums, SumBlocks<1>(columns, x + n)),
        AddNeighbours(SumBlocks<1>(columns, x + 2 * n), SumBlocks<1>(columns, x + 3 * n)));
  }
  const hn::Rebind<uint8_t, Sums> d;
  const SumVector half = hn::Set(Sums(), 1 << (kSecondPassShift - 1));
  auto bytes = hn::DemoteTo(d, hn::ShiftRight<kSecondPassShift>(hn::Add(sums, half)));
  if constexpr (kChannels == 3) {
    static constexpr uint8_t kThreeOfFour[kBlockBytes] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    bytes = hn::TableLookupBytes(bytes, hn::LoadU(d, kThreeOfFour));
  }
  hn::StoreU(bytes, d, target);
}

// `kBlocks` is 0 when only the filter knows.
template <int kChannels, int kBlocks>
void BlendColumnsOf(const int16_t* row, const ColumnFilter& filter, uint8_t* target) {
  const Columns columns = {row, filter.offsets.data(), filter.block_weights.data(),
                           std::ssize(filter.offsets) * ColumnFilter::kBlockSamples,
                           kBlocks != 0 ? kBlocks : filter.blocks};
  constexpr int kPixels = kPixelsPerVector<kChannels>;
  constexpr int kBytes = kPixels * kChannels;
  int left = filter.width() * kChannels;
  int x = 0;
  for (; left >= kSumLanes; x += kPixels, target += kBytes, left -= kBytes) {
    StorePixels<kChannels>(columns, x, target);
  }
  for (; left > 0; x += kPixels, left -= kBytes) {
    uint8_t last[kSumLanes];
    StorePixels<kChannels>(columns, x, last);
    target = std::copy_n(last, std::min(left, kBytes), target);
  }
}

template <int kChannels>
void BlendColumnsWith(const int16_t* row, const ColumnFilter& filter, uint8_t* target) {
  if (filter.blocks == 1) return BlendColumnsOf<kChannels, 1>(row, filter, target);
  BlendColumnsOf<kChannels, 0>(row, filter, target);
}

void BlendColumns(const int16_t* row, const ColumnFilter& filter, uint8_t* target) {
  if (filter.channels == 1) return BlendColumnsWith<1>(row, filter, target);
  if (filter.channels == 3) return BlendColumnsWith<3>(row, filter, target);
  BlendColumnsWith<4>(row, filter, target);
}

}  // namespace

constexpr ResizeKernels kKernels = {BlendRows, BlendColumns};

}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::ResizeKernels& verdiq::ResizeKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarResizeKernels, kKernels);
}
#endif
