/*
 * Hands out blocks aligned to a cache line, which FreeLargeBlock must take back, as plain free
 * cannot.
 */
#include "platform/large_block.h"

#include <malloc.h>

namespace verdiq {
namespace {

constexpr size_t kCacheLine = 64;

}  // namespace

void* AllocateLargeBlock(size_t size) noexcept { return _aligned_malloc(size, kCacheLine); }

void FreeLargeBlock(void* block, size_t /*size*/) noexcept { _aligned_free(block); }

}  // namespace verdiq
