/*
 * Copies bytes in from an address the caller names, and out into task memory the caller frees.
 */
#include "frames/caller_bytes.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/guarded_memory.h"
#include "verdiq/results.h"

namespace verdiq {

HRESULT ReadCallerBytes(int64_t address, size_t size, Bytes* bytes) {
  Bytes copy;
  // Size 0 succeeds without a look at the address.
  if (size > 0) {
    if (!IsReadable(FromAddress(address), size)) return kAccessDenied;
    copy.resize(size);
    // The memory may change after the check above, so the copy itself can still fail.
    if (!GuardedCopy(copy.data(), FromAddress(address), size)) return kAccessDenied;
  }
  *bytes = std::move(copy);
  return S_OK;
}

TaskMemory AllocateTaskMemory(size_t size) {
  if (size == 0) return nullptr;
  TaskMemory memory(size <= INT32_MAX ? static_cast<uint8_t*>(CoTaskMemAlloc(size)) : nullptr);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void HandOutCopy(std::span<const uint8_t> bytes, int32_t* size, int64_t* address) {
  if (address) {
    // Allocated before either output is written, so an exception leaves both untouched.
    TaskMemory copy = AllocateTaskMemory(bytes.size());
    std::ranges::copy(bytes, copy.get());
    *address = ToAddress(copy.release());
  }
  *size = static_cast<int32_t>(bytes.size());
}

}  // namespace verdiq
