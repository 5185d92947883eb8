// Memory for large blocks that goes back to the system as soon as it is freed. A host that keys
// for days must not grow: the C library on Linux keeps a large block that a thread has freed in
// that thread's arena, so there each block is pages of its own. Windows' heap gives such blocks
// back by itself.
#pragma once

#include <cstddef>

namespace verdiq {

// The block starts on a cache line. Null when the system has no room.
void* AllocateLargeBlock(size_t size) noexcept;

// `size` is the one that `AllocateLargeBlock` was given.
void FreeLargeBlock(void* block, size_t size) noexcept;

}  // namespace verdiq
