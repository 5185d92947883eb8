#include "foundation/blob_holder.h"

#include <cstdint>

#include "platform/large_block.h"

namespace verdiq {
namespace {

constexpr size_t kCacheLine = 64;
constexpr std::align_val_t kAligned{kCacheLine};

// Below this a block stays in the C heap, which serves small ones faster. A sanitizer sees leaks
// and huge allocations only there, so under one every block does.
#ifdef VERDIQ_SANITIZED
constexpr size_t kLargeFrom = SIZE_MAX;
#else
constexpr size_t kLargeFrom = size_t{256} << 10;
#endif

// Stands in front of each block and says where it came from. It fills a cache line, so that the
// block behind it starts on one.
struct alignas(kCacheLine) BlockHeader {
  size_t large_size;  // 0 for a block of the C heap.
};

}  // namespace

void* CHeapAlloc::Allocate(size_t size) noexcept {
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  const size_t total = size + sizeof(BlockHeader);
  const bool large = total >= kLargeFrom;
  void* start = large ? AllocateLargeBlock(total) : ::operator new(total, kAligned, std::nothrow);
  if (!start) return nullptr;
  return new (start) BlockHeader{large ? total : 0} + 1;
}

void CHeapAlloc::Free(void* data) noexcept {
  if (!data) return;
  BlockHeader* header = static_cast<BlockHeader*>(data) - 1;
  if (header->large_size != 0) {
    FreeLargeBlock(header, header->large_size);
  } else {
    ::operator delete(header, kAligned);
  }
}

}  // namespace verdiq
