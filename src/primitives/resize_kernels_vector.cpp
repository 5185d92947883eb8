#include <algorithm>

#include "primitives/kernel_table.h"
#include "primitives/resize_kernels.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/resize_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

constexpr int kSampleLanes = hn::MaxLanes(di16);
constexpr int kSumLanes = hn::MaxLanes(di32);

HWY_INLINE VI16 LoadSamples(const uint8_t* bytes) {
  return hn::PromoteTo(di16, hn::LoadU(hn::Rebind<uint8_t, decltype(di16)>(), bytes));
}

// Asks for the rows that the next target row will add, so that they arrive during the second pass;
// that halves the time of a linear resize. An address beyond the picture is harmless here.
HWY_INLINE void PrefetchTwoRows(const uint8_t* column, ptrdiff_t stride, int first) {
  constexpr int kIntoLevel2 = 2;
  __builtin_prefetch(column + first * stride, 0, kIntoLevel2);
  __builtin_prefetch(column + (first + 1) * stride, 0, kIntoLevel2);
}

// `kTaps` is 0 when only `taps` knows. Known, it lets the weights stay in registers.
template <int kTaps>
void BlendRowsOf(const uint8_t* rows, ptrdiff_t stride, const int16_t* HWY_RESTRICT weights,
                 int taps, int16_t* HWY_RESTRICT target, int count) {
  if constexpr (kTaps != 0) taps = kTaps;
  for (int next = 0; next < count; next += kSampleLanes) {
    const int x = std::min(next, count - kSampleLanes);  // The last vector overlaps the one before.
    PrefetchTwoRows(rows + x, stride, taps);
    VI32 low = Ints(1 << (kFirstPassShift - 1));
    VI32 high = low;
    for (int k = 0; k < taps; k += 2) {
      const bool paired = k + 1 < taps;
      const VI16 upper = LoadSamples(rows + k * stride + x);
      const VI16 lower = paired ? LoadSamples(rows + (k + 1) * stride + x) : upper;
      const VI16 pair = Pairs(weights[k], paired ? weights[k + 1] : 0);
      low += DotPairs(hn::InterleaveLower(di16, upper, lower), pair);
      high += DotPairs(hn::InterleaveUpper(di16, upper, lower), pair);
    }
    // Packing works block by block, as interleaving did, and so restores the order.
    hn::StoreU(hn::ReorderDemote2To(di16, hn::ShiftRight<kFirstPassShift>(low),
                                    hn::ShiftRight<kFirstPassShift>(high)),
               di16, target + x);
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
HWY_INLINE VI16 PairUpChannels(VI16 samples) {
  constexpr uint8_t n = 2 * kChannels;
  alignas(kBlockBytes) static constexpr uint8_t kOrder[kBlockBytes] = {
      0, 1, n, n + 1, 2, 3, n + 2, n + 3, 4, 5, n + 4, n + 5, 6, 7, n + 6, n + 7};
  const auto order = hn::LoadDup128(du8, kOrder);
  return hn::TableLookupBytes(samples, hn::BitCast(di16, order));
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
HWY_INLINE VI32 SumBlocks(const Columns& columns, int x) {
  const int16_t* row = columns.row;
  const int16_t* weights = columns.weights + ptrdiff_t{x} * ColumnFilter::kBlockSamples;
  VI32 sums = hn::Zero(di32);
  for (int block = 0; block < columns.blocks; ++block) {
    VI16 samples = LoadBlocks(
        di16, [&](int i) { return row + columns.offsets[i]; }, x);
    if constexpr (kChannels != 1) samples = PairUpChannels<kChannels>(samples);
    sums += DotPairs(samples, hn::LoadU(di16, weights));
    row += ColumnFilter::TapsPerBlock(kChannels) * kChannels;
    weights += columns.weights_per_block;
  }
  return sums;
}

HWY_INLINE VI32 AddNeighbours(VI32 first, VI32 second) {
  return hn::Add(hn::ConcatEven(di32, second, first), hn::ConcatOdd(di32, second, first));
}

template <int kChannels>
constexpr int kPixelsPerVector = kChannels == 1 ? kSumLanes : kBlocksIn<decltype(di32)>;

// Writes `kSumLanes` bytes, which begin with the target pixels from `x` on.
template <int kChannels>
HWY_INLINE void StoreBlended(const Columns& columns, int x, uint8_t* target) {
  VI32 sums = SumBlocks<kChannels>(columns, x);
  if constexpr (kChannels == 1) {
    constexpr int n = kBlocksIn<decltype(di32)>;
    sums = AddNeighbours(
        AddNeighbours(sums, SumBlocks<1>(columns, x + n)),
        AddNeighbours(SumBlocks<1>(columns, x + 2 * n), SumBlocks<1>(columns, x + 3 * n)));
  }
  const hn::Rebind<uint8_t, decltype(di32)> d;
  const VI32 half = Ints(1 << (kSecondPassShift - 1));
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
    StoreBlended<kChannels>(columns, x, target);
  }
  for (; left > 0; x += kPixels, left -= kBytes) {
    uint8_t last[kSumLanes];
    StoreBlended<kChannels>(columns, x, last);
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
