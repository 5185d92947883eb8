#include "platform/idle_memory.h"

#include <atomic>
#include <thread>

#include "platform/process.h"

namespace verdiq {
namespace {

// The lock is the id of the process that holds it, so a forked child can tell that the holder is
// not one of its threads. It has no destructor, as a host's threads may run on while it exits.
constinit std::atomic<uint32_t> holder = 0;
IdleMemoryPool* first_pool = nullptr;

struct ListGuard {
  ListGuard() {
    while (holder.exchange(CurrentProcessId()) == CurrentProcessId()) std::this_thread::yield();
  }
  ~ListGuard() { holder = 0; }
};

}  // namespace

void AddIdleMemoryPool(IdleMemoryPool* pool) noexcept {
  const ListGuard guard;
  pool->process_id = CurrentProcessId();
  pool->next = first_pool;
  first_pool = pool;
}

void RemoveIdleMemoryPool(IdleMemoryPool* pool) noexcept {
  const ListGuard guard;
  IdleMemoryPool** link = &first_pool;
  while (*link != pool) link = &(*link)->next;
  *link = pool->next;
}

bool ReleaseIdleMemory() noexcept {
  const ListGuard guard;
  bool released = false;
  for (IdleMemoryPool* pool = first_pool; pool; pool = pool->next) {
    // What a forked child has inherited is still the parent's.
    if (pool->process_id == CurrentProcessId()) released |= pool->release(pool->owner);
  }
  return released;
}

}  // namespace verdiq
