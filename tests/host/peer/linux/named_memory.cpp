/*
 * Maps the whole of an existing shared memory object, so that what is written here shows in other
 * processes that map it.
 */
#include "../named_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

uint8_t* MapNamedMemory(const std::string& name) {
  const int file = shm_open(name.c_str(), O_RDWR, 0);
  void* data = mmap(nullptr, lseek(file, 0, SEEK_END), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  return data == MAP_FAILED ? nullptr : static_cast<uint8_t*>(data);
}
