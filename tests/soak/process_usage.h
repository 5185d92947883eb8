// What a process holds of the system's resources.
#pragma once

#include <cstdint>

namespace verdiq {

struct ProcessUsage {
  int64_t heap_bytes = 0;  // Allocated and not yet freed.
  int64_t resident_bytes = 0;
  // What the process alone holds in memory: on Windows what it has committed, which also counts
  // the system libraries' own blocks, and on Linux its private resident pages.
  int64_t committed_bytes = 0;
  int threads = 0;
  int handles = 0;  // File descriptors, or kernel handles, besides those of the buffers.
  int shared_buffers = 0;
};

// Of this process.
ProcessUsage MeasureUsage();

// The most that the compiler's runtime may keep after a run that unloads so many libraries.
int HandlesKeptByRuntime(int unloads);

// Whether any process can still open the buffer by its name.
bool SharedBufferExists(uint64_t id);

}  // namespace verdiq
