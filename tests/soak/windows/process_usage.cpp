#include "soak/process_usage.h"

#include <windows.h>
// These two need the one above.
#include <psapi.h>
#include <tlhelp32.h>

#include <span>

#include "platform/shared_memory.h"
#include "support/windows/open_handles.h"

namespace verdiq {
namespace {

int64_t HeapBytes() {
  HANDLE heaps[64];
  int64_t bytes = 0;
  for (HANDLE heap : std::span(heaps, GetProcessHeaps(std::size(heaps), heaps))) {
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY entry = {}; HeapWalk(heap, &entry);) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return bytes;
}

int64_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.WorkingSetSize;
}

int64_t CommittedBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

int CountThreads() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 thread = {};
  thread.dwSize = sizeof thread;
  int count = 0;
  for (BOOL found = Thread32First(snapshot, &thread); found;
       found = Thread32Next(snapshot, &thread)) {
    count += thread.th32OwnerProcessID == GetCurrentProcessId();
  }
  CloseHandle(snapshot);
  return count;
}

// Every writable view of a mapping, of which the system has a few of its own.
int CountSharedBuffers() {
  int count = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region);
       at += region.RegionSize) {
    count += region.Type == MEM_MAPPED && region.Protect == PAGE_READWRITE;
  }
  return count;
}

}  // namespace

ProcessUsage MeasureUsage() {
  const int buffers = CountSharedBuffers();
  return {
      HeapBytes(), ResidentBytes(), CommittedBytes(), CountThreads(), CountOpenHandles() - buffers,
      buffers};
}

// A lock gets an event when two threads first meet at it. An unloaded library keeps nothing.
int HandlesKeptByRuntime(int /*unloads*/) {
  constexpr int kLastingLocks = 12;
  return kLastingLocks;
}

bool SharedBufferExists(uint64_t id) { return SUCCEEDED(SharedMemory::New()->Open(id)); }

}  // namespace verdiq
