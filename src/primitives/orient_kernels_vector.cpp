#include "primitives/kernel_table.h"
#include "primitives/orient_kernels.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/orient_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#include "primitives/lanes-inl.h"

#if VERDIQ_VECTOR_TARGET
HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

// Transposes a strip that is one block wide and as high as a vector has pixels. Each block of the
// vectors holds a square of its own, and log2(side) perfect shuffles transpose a square.
template <class Pixel>
HWY_INLINE void TransposeStrip(const uint8_t* source, ptrdiff_t source_stride, uint8_t* target,
                               ptrdiff_t target_stride) {
  constexpr int kSide = kBlockBytes / sizeof(Pixel);
  const hn::ScalableTag<Pixel> d;
  hn::Vec<decltype(d)> rows[kSide];
#pragma GCC unroll 16
  for (int y = 0; y < kSide; ++y) {
    const auto address = [&](int square) { return source + (square * kSide + y) * source_stride; };
    rows[y] = hn::BitCast(d, LoadBlocks(du8, address));
  }
#pragma GCC unroll 16
  for (int round = 1; round < kSide; round *= 2) {
    hn::Vec<decltype(d)> shuffled[kSide];
#pragma GCC unroll 16
    for (int y = 0; y < kSide; y += 2) {
      shuffled[y] = hn::InterleaveLower(d, rows[y / 2], rows[(y + kSide) / 2]);
      shuffled[y + 1] = hn::InterleaveUpper(d, rows[y / 2], rows[(y + kSide) / 2]);
    }
#pragma GCC unroll 16
    for (int y = 0; y < kSide; ++y) rows[y] = shuffled[y];
  }
#pragma GCC unroll 16
  for (int y = 0; y < kSide; ++y) {
    hn::StoreU(hn::BitCast(du8, rows[y]), du8, target + y * target_stride);
  }
}

// Reading along the rows lets the prefetcher work, and measures faster than square tiles.
template <class Pixel>
void TransposePixels(ConstPlane source, Plane target) {
  constexpr int kColumns = kBlockBytes / sizeof(Pixel);
  constexpr int kRows = kVectorBytes / sizeof(Pixel);
  if (source.width < kColumns || source.height < kRows) {
    return kScalarOrientKernels.transpose(source, target, sizeof(Pixel));
  }
  CoverWithVectors(source.height, kRows, [&](int y) HWY_ATTR {
    CoverWithVectors(source.width, kColumns, [&](int x) HWY_ATTR {
      TransposeStrip<Pixel>(source.Row(y) + x * sizeof(Pixel), source.stride,
                            target.Row(x) + y * sizeof(Pixel), target.stride);
    });
  });
}

void Transpose(ConstPlane source, Plane target, int pixel_bytes) {
  if (pixel_bytes == 1) return TransposePixels<uint8_t>(source, target);
  if (pixel_bytes == 4) return TransposePixels<uint32_t>(source, target);
  kScalarOrientKernels.transpose(source, target, pixel_bytes);
}

// The shuffle that mirrors the units inside each 32-bit word.
VU8 MirrorWordsShuffle(const MirrorUnit& unit) {
  constexpr int kWordBytes = 4;
  alignas(kBlockBytes) uint8_t shuffle[kBlockBytes];
  for (int i = 0; i < kBlockBytes; ++i) shuffle[i] = static_cast<uint8_t>(i);
  for (int word = 0; word < kBlockBytes; word += kWordBytes) {
    kScalarOrientKernels.mirror_row(shuffle + word, kWordBytes, unit);
  }
  return hn::LoadDup128(du8, shuffle);
}

HWY_INLINE VU8 LoadMirrored(const uint8_t* bytes, VU8 shuffle) {
  return hn::TableLookupBytes(hn::BitCast(du8, hn::Reverse(du32, LoadPixels(bytes))), shuffle);
}

// Exchanges vectors from both ends, and leaves the middle to the scalar twin.
void MirrorRow(uint8_t* row, int row_bytes, const MirrorUnit& unit) {
  if (unit.bytes != 3) {
    const VU8 shuffle = MirrorWordsShuffle(unit);
    for (; row_bytes >= 2 * kVectorBytes; row += kVectorBytes, row_bytes -= 2 * kVectorBytes) {
      uint8_t* last = row + row_bytes - kVectorBytes;
      const VU8 from_left = LoadMirrored(row, shuffle);
      hn::StoreU(LoadMirrored(last, shuffle), du8, row);
      hn::StoreU(from_left, du8, last);
    }
  }
  kScalarOrientKernels.mirror_row(row, row_bytes, unit);
}

}  // namespace

constexpr OrientKernels kKernels = {Transpose, MirrorRow};

}  // namespace verdiq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
const verdiq::OrientKernels& verdiq::OrientKernelsFor(CpuLevel level) {
  return VERDIQ_KERNELS_FOR(level, kScalarOrientKernels, kKernels);
}
#endif
