#include "soak/process_usage.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/handle_holder.h"
#include "platform/shared_memory.h"

// There when a sanitizer has taken the heap over.
extern "C" [[gnu::weak, gnu::visibility("default")]] size_t
__sanitizer_get_current_allocated_bytes();

namespace verdiq {
namespace {

int64_t HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

int64_t ResidentBytes() {
  malloc_trim(0);  // What is free, but kept by the C library, would hide what is in use.
  int64_t all_pages = 0;
  int64_t resident_pages = 0;
  int64_t shared_pages = 0;  // Libraries and pooled buffers, which are counted by themselves.
  std::ifstream("/proc/self/statm") >> all_pages >> resident_pages >> shared_pages;
  return (resident_pages - shared_pages) * getpagesize();
}

int CountEntries(const char* folder) {
  return std::distance(std::filesystem::directory_iterator(folder), {});
}

int CountSharedBuffers() {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    count += line.find(kSharedMemoryPrefix) != std::string::npos;
  }
  return count;
}

}  // namespace

ProcessUsage MeasureUsage() {
  const int64_t resident = ResidentBytes();
  return {HeapBytes(),
          resident,
          resident,
          CountEntries("/proc/self/task"),
          CountEntries("/proc/self/fd"),
          CountSharedBuffers()};
}

int HandlesKeptByRuntime(int /*unloads*/) { return 0; }

// Another process's sweep may have locked the buffer to remove it, but not yet removed it: it lets
// go only once the name is gone, so wait for that and look again.
bool SharedBufferExists(uint64_t id) {
  const std::filesystem::path path =
      std::filesystem::path("/dev/shm") / SharedMemoryName(id).data();
  const HandleHolder file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsValid()) return false;
  struct stat status = {};
  return flock(file.Get(), LOCK_SH) == 0 && fstat(file.Get(), &status) == 0 && status.st_nlink > 0;
}

}  // namespace verdiq
