#include "footprint.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "scene_keys.h"

namespace {

std::atomic<size_t> largest_allocation = 0;
std::atomic<int> threads_started = 0;

void* Noted(void* block, size_t size) {
  if (!block) throw std::bad_alloc();
  size_t largest = largest_allocation;
  while (size > largest && !largest_allocation.compare_exchange_weak(largest, size)) {
  }
  return block;
}

size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

}  // namespace

// The libraries of this process reach these in place of the system's.
#pragma GCC visibility push(default)

void* operator new(size_t size) { return Noted(std::malloc(size), size); }
void* operator new(size_t size, std::align_val_t alignment) {
  return Noted(memalign(static_cast<size_t>(alignment), size), size);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*),
                   void* argument) noexcept {
  ++threads_started;
  const auto create =
      reinterpret_cast<decltype(&pthread_create)>(dlsym(RTLD_NEXT, "pthread_create"));
  return create(thread, attributes, entry, argument);
}

#pragma GCC visibility pop

namespace verdiq::bench {

Footprint MeasureFootprint(Studio& studio) {
  CHROMA_KEY_RAW key = SixteenSceneKeys(eCKT_HLS);
  key.bColorCancel = 1;
  for (SINGLE_KEY& single : key.arrKeys) single.nCancelPower = 10;
  const Takes& takes = studio.Scene();

  const size_t heap_before = HeapInUse();
  const auto keyer = MakeKeyer(key, 16);
  const auto key_takes = [&](int rounds) {
    for (int i = 0; i < rounds * kTakes; ++i) Keyed(*keyer, *takes[i % kTakes]);
  };
  key_takes(1);
  largest_allocation = 0;
  threads_started = 0;
  key_takes(4);
  return {HeapInUse() - heap_before, largest_allocation, threads_started};
}

}  // namespace verdiq::bench
