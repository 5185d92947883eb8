#include "platform/guarded_memory.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace verdiq {
namespace {

constexpr DWORD kWritable =
    PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
constexpr DWORD kReadable = kWritable | PAGE_READONLY | PAGE_EXECUTE_READ;

bool HasProtection(const void* start, size_t size, DWORD allowed) noexcept {
  auto at = reinterpret_cast<uintptr_t>(start);
  if (size > UINTPTR_MAX - at) return false;
  for (const uintptr_t end = at + size; at < end;) {
    MEMORY_BASIC_INFORMATION region{};
    if (!VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region)) return false;
    if (region.State != MEM_COMMIT || !(region.Protect & allowed) || region.Protect & PAGE_GUARD) {
      return false;
    }
    at = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

}  // namespace

bool GuardedCopy(void* target, const void* source, size_t size) noexcept {
  if (!IsReadable(source, size) || !IsWritable(target, size)) return false;
  if (size != 0) std::memmove(target, source, size);
  return true;
}

bool IsReadable(const void* start, size_t size) noexcept {
  return HasProtection(start, size, kReadable);
}

bool IsWritable(void* start, size_t size) noexcept { return HasProtection(start, size, kWritable); }

}  // namespace verdiq
