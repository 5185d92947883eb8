#include "support/system.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace verdiq {

void SetEnvironment(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

FencedMemory::FencedMemory(size_t size) : size_(size) {
  void* base =
      mmap(nullptr, AccessibleSize() + kFenceSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED || mprotect(base, AccessibleSize(), PROT_READ | PROT_WRITE) != 0) {
    throw std::bad_alloc();
  }
  base_ = static_cast<uint8_t*>(base);
}

FencedMemory::~FencedMemory() { munmap(base_, AccessibleSize() + kFenceSize); }

}  // namespace verdiq
