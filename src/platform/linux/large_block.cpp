/*
 * Maps zeroed pages straight from the kernel and unmaps them; FreeLargeBlock needs the size that
 * the block was allocated with.
 */
#include "platform/large_block.h"

#include <sys/mman.h>

namespace verdiq {

void* AllocateLargeBlock(size_t size) noexcept {
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

void FreeLargeBlock(void* block, size_t size) noexcept {
  if (block) munmap(block, size);
}

}  // namespace verdiq
