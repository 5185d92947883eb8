// Shared memory that is only kept for later gives way when any pool of the process runs short.
#pragma once

#include <cstdint>

namespace verdiq {

// The module's pool and a host's belong to different copies of this code. On Linux, where shared
// memory may be as little as 64 MB, their list is therefore kept by libverdiq_com. On Windows the
// paging file backs it, and each copy has a list of its own.
struct IdleMemoryPool {
  // Frees what is idle, and tells whether there was any. It must not call the functions below.
  bool (*release)(void* owner) noexcept;
  void* owner;

  // The list's own.
  IdleMemoryPool* next = nullptr;
  uint32_t process_id = 0;
};

#pragma GCC visibility push(default)
extern "C" {

void AddIdleMemoryPool(IdleMemoryPool* pool) noexcept;
// Once this returns, the pool is not being called.
void RemoveIdleMemoryPool(IdleMemoryPool* pool) noexcept;
// False when no pool had anything idle.
bool ReleaseIdleMemory() noexcept;

}  // extern "C"
#pragma GCC visibility pop

}  // namespace verdiq
