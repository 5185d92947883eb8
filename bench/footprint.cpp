/*
 * Measures the memory and threads that a keyer takes, by standing in for operator new, mmap,
 * munmap and pthread_create across the process. The replacements pass each call on and keep shared
 * records: the largest block, a count of thread starts and a table of private mappings.
 * MeasureFootprint reads the heap, makes a keyer and warms it up, then clears the first two
 * records before the run that they describe.
 */
#include "footprint.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#include "scene_keys.h"

namespace {

std::atomic<size_t> largest_allocation = 0;
std::atomic<int> threads_started = 0;

void* Noted(void* block, size_t size) {
  if (!block) throw std::bad_alloc();
  size_t largest = largest_allocation;
  // A failed exchange reloads largest, so a race ends with the greater size: if 300 gets in first,
  // a thread offering 200 reads 300 and stops.
  while (size > largest && !largest_allocation.compare_exchange_weak(largest, size)) {
  }
  return block;
}

// The private pages that the libraries map for large blocks. A fixed table, since what records a
// mapping must not allocate.
struct Mapping {
  void* pages;
  size_t size;
};
std::mutex pages_lock;
std::array<Mapping, 4096> pages_in_use = {};

void NoteMapping(void* pages, size_t size) {
  const std::lock_guard guard(pages_lock);
  for (Mapping& mapping : pages_in_use) {
    if (!mapping.pages) {
      mapping = {pages, size};
      return;
    }
  }
}

void ForgetMapping(void* pages) {
  const std::lock_guard guard(pages_lock);
  for (Mapping& mapping : pages_in_use) {
    if (mapping.pages == pages) mapping = {};
  }
}

size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  size_t in_use = heap.uordblks + heap.hblkhd;
  const std::lock_guard guard(pages_lock);
  for (const Mapping& mapping : pages_in_use) in_use += mapping.size;
  return in_use;
}

template <class Function>
Function* Next(const char* name) {
  // RTLD_NEXT searches past this program and so finds the system's function; a plain call would
  // come back to the replacement here.
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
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
  return Next<decltype(pthread_create)>("pthread_create")(thread, attributes, entry, argument);
}

void* mmap(void* address, size_t size, int protection, int flags, int file, off_t offset) noexcept {
  void* pages = Next<decltype(mmap)>("mmap")(address, size, protection, flags, file, offset);
  if (pages != MAP_FAILED && (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE)) {
    Noted(pages, size);
    NoteMapping(pages, size);
  }
  return pages;
}

int munmap(void* address, size_t size) noexcept {
  // Forgotten first: once unmapped, the address can go to another thread's mmap, whose new record
  // would then be erased.
  ForgetMapping(address);
  return Next<decltype(munmap)>("munmap")(address, size);
}

#pragma GCC visibility pop

namespace verdiq::bench {

Footprint MeasureFootprint(Studio& studio) {
  CHROMA_KEY_RAW key = SixteenSceneKeys(eCKT_HLS);
  key.bColorCancel = 1;
  for (SINGLE_KEY& single : key.arrKeys) single.nCancelPower = 10;
  // Painted before the first reading, so that the scene's own frames don't count as held.
  const Takes& takes = studio.Scene();

  const size_t heap_before = HeapInUse();
  const auto keyer = MakeKeyer(key, 16);
  const auto key_takes = [&](int rounds) {
    for (int i = 0; i < rounds * kTakes; ++i) Keyed(*keyer, *takes[i % kTakes]);
  };
  key_takes(1);
  largest_allocation = 0;
  threads_started = 0;
  // Four rounds of eight takes, 32 frames. The keyer still lives when the heap is read below, so
  // what it holds is counted.
  key_takes(4);
  return {HeapInUse() - heap_before, largest_allocation, threads_started};
}

}  // namespace verdiq::bench
