#include "platform/guarded_memory.h"

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace verdiq {
namespace {

constexpr uintptr_t kPageSize = 4096;

enum class Transfer { kDone, kFault, kRefused };

// Has the kernel copy within our own process. A sandbox may refuse the call.
Transfer CopyThroughKernel(void* target, const void* source, size_t size) noexcept {
  // One call moves just under 2 GiB at most.
  constexpr size_t kChunk = size_t{1} << 30;
  for (size_t done = 0; done < size; done += kChunk) {
    const size_t count = std::min(kChunk, size - done);
    const iovec to{static_cast<char*>(target) + done, count};
    const iovec from{const_cast<char*>(static_cast<const char*>(source)) + done, count};
    const ssize_t copied = process_vm_readv(getpid(), &to, 1, &from, 1, 0);
    if (copied < 0 && errno != EFAULT) return Transfer::kRefused;
    if (copied != static_cast<ssize_t>(count)) return Transfer::kFault;
  }
  return Transfer::kDone;
}

// Kernels before 5.14 do not know the advice, and can only tell whether a range is mapped.
bool KernelCanPopulate() noexcept {
  static const bool kKnown = madvise(nullptr, 0, MADV_POPULATE_READ) == 0;
  return kKnown;
}

// Has the kernel fault the pages in as an access would; it answers an error in place of a signal.
bool CanPopulate(const void* start, size_t size, int advice) noexcept {
  const auto first = reinterpret_cast<uintptr_t>(start);
  if (size == 0) return true;
  if (first == 0 || size > UINTPTR_MAX - first) return false;
  void* const page = reinterpret_cast<void*>(first & ~(kPageSize - 1));
  const size_t length = size + first % kPageSize;
  return (KernelCanPopulate() ? madvise(page, length, advice) : msync(page, length, MS_ASYNC)) == 0;
}

}  // namespace

bool GuardedCopy(void* target, const void* source, size_t size) noexcept {
  // The kernel's own copy takes several times as long as ours. A picture's pages are only checked.
  constexpr size_t kLargeCopy = 256 << 10;
  if (size == 0) return true;
  if (!target || !source) return false;
  if (size < kLargeCopy || !KernelCanPopulate()) {
    const Transfer transfer = CopyThroughKernel(target, source, size);
    if (transfer != Transfer::kRefused) return transfer == Transfer::kDone;
  }
  if (!IsReadable(source, size) || !IsWritable(target, size)) return false;
  std::memmove(target, source, size);
  return true;
}

bool IsReadable(const void* start, size_t size) noexcept {
  return CanPopulate(start, size, MADV_POPULATE_READ);
}

bool IsWritable(void* start, size_t size) noexcept {
  return CanPopulate(start, size, MADV_POPULATE_WRITE);
}

}  // namespace verdiq
