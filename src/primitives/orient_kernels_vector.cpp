#include <algorithm>

#include "primitives/kernel_table.h"
#include "primitives/orient_kernels.h"
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "primitives/orient_kernels_vector.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#if VERDIQ_VECTOR_TARGET
#include "primitives/vector_blocks.h"

HWY_BEFORE_NAMESPACE();
namespace verdiq::HWY_NAMESPACE {
namespace {

using Bytes = hn::ScalableTag<uint8_t>;
using ByteVector = hn::Vec<Bytes>;

constexpr int kVectorBytes = hn::MaxLanes(Bytes());

// Transposes a strip that is one block wide and as high as a vector has pixels. Each block of the
// vectors holds a square of its own, and log2(side) perfect shuffles transpose a square.
template <class Pixel>
HWY_INLINE void TransposeStrip(const uint8_t* source, ptrdiff_t source_stride, uint8_t* target,
                               ptrdiff_t target_stride) {
  constexpr int kSide = kBlockBytes / sizeof(Pixel);
  const hn::ScalableTag<Pixel> d;
  hn::Vec<decltype(d)> rows[kSide];
  for (int y = 0; y < kSide; ++y) {
    const auto address = [&](int square) { return source + (square * kSide + y) * source_stride; };
    rows[y] = hn::BitCast(d, LoadBlocks(Bytes(), address));
  }
  for (int round = 1; round < kSide; round *= 2) {
    hn::Vec<decltype(d)> shuffled[kSide];
    for (int y = 0; y < kSide; y += 2) {
      shuffled[y] = hn::InterleaveLower(d, rows[y / 2], rows[(y + kSide) / 2]);
      shuffled[y + 1] = hn::InterleaveUpper(d, rows[y / 2], rows[(y + kSide) / 2]);
    }
    for (int y = 0; y < kSide; ++y) rows[y] = shuffled[y];
  }
  for (int y = 0; y < kSide; ++y) {
    hn::StoreU(hn::BitCast(Bytes(), rows[y]), Bytes(), target + y * target_stride);
  }
}

// The last strip of each direction overlaps the one before it.
template <class Pixel>
void TransposePixels(ConstPlane source, Plane target) {
  constexpr int kColumns = kBlockBytes / sizeof(Pixel);
  constexpr int kRows = kVectorBytes / sizeof(Pixel);
  if (source.width < kColumns || source.height < kRows) {
    return kScalarOrientKernels.transpose(source, target, sizeof(Pixel));
  }
  for (int top = 0; top < source.height; top += kRows) {
    const int y = std::min(top, source.height - kRows);
    for (int left = 0; left < source.width; left += kColumns) {
      const int x = std::min(left, source.width - kColumns);
      TransposeStrip<Pixel>(source.Row(y) + x * sizeof(Pixel), source.stride,
                            target.Row(x) + y * sizeof(Pixel), target.stride);
    }
  }
}

void Transpose(ConstPlane source, Plane target, int pixel_bytes) {
  if (pixel_bytes == 1) return TransposePixels<uint8_t>(source, target);
  if (pixel_bytes == 4) return TransposePixels<uint32_t>(source, target);
  kScalarOrientKernels.transpose(source, target, pixel_bytes);
}

// The shuffle that mirrors the units inside each 32-bit word.
ByteVector MirrorWordsShuffle(const MirrorUnit& unit) {
  constexpr int kWordBytes = 4;
  alignas(kBlockBytes) uint8_t shuffle[kBlockBytes];
  for (int i = 0; i < kBlockBytes; ++i) shuffle[i] = static_cast<uint8_t>(i);
  for (int word = 0; word < kBlockBytes; word += kWordBytes) {
    kScalarOrientKernels.mirror_row(shuffle + word, kWordBytes, unit);
  }
  return hn::LoadDup128(Bytes(), shuffle);
}

HWY_INLINE ByteVector LoadMirrored(const uint8_t* bytes, ByteVector shuffle) {
  const hn::ScalableTag<uint32_t> words;
  const auto reversed = hn::Reverse(words, hn::BitCast(words, hn::LoadU(Bytes(), bytes)));
  return hn::TableLookupBytes(hn::BitCast(Bytes(), reversed), shuffle);
}

// Exchanges vectors from both ends, and leaves the middle to the scalar twin.
void MirrorRow(uint8_t* row, int row_bytes, const MirrorUnit& unit) {
  if (unit.bytes != 3) {
    const ByteVector shuffle = MirrorWordsShuffle(unit);
    for (; row_bytes >= 2 * kVectorBytes; row += kVectorBytes, row_bytes -= 2 * kVectorBytes) {
      uint8_t* last = row + row_bytes - kVectorBytes;
      const ByteVector from_left = LoadMirrored(row, shuffle);
      hn::StoreU(LoadMirrored(last, shuffle), Bytes(), row);
      hn::StoreU(from_left, Bytes(), last);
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
