// Who removes the name of POSIX shared memory, which otherwise outlives every process.
//
// Each holder maps the memory through a descriptor with a shared `flock`. The mapping keeps that
// lock alive once the descriptor is closed, so a buffer costs no descriptor, and the kernel drops
// the lock when its holder unmaps, exits or is killed. Whoever then gets the lock exclusively knows
// that no holder is left, and removes the name.
#pragma once

#include <cstdint>

#include "platform/handle_holder.h"

namespace verdiq {

inline constexpr char kSharedMemoryFolder[] = "/dev/shm";

class SharedMemoryFile {
 public:
  SharedMemoryFile() = default;
  // `flags` are added to O_RDWR. After a failure, errno says why.
  SharedMemoryFile(uint64_t id, int flags);
  // New memory that no other process can open.
  static SharedMemoryFile Nameless();

  explicit operator bool() const { return handle_.IsValid(); }
  int descriptor() const { return handle_.Get(); }

  void Close() { handle_.Close(); }

  // Makes this a holder. False when the name is being removed or is gone.
  bool Hold() const;

 private:
  HandleHolder handle_;
};

void RemoveSharedMemoryName(uint64_t id);

// Leaves alone the memory of other programs, whose holders take no lock. Freeing the pages,
// which takes time, waits until the file that this answers is closed.
SharedMemoryFile RemoveIfAbandoned(uint64_t id);

// Removes what killed processes have left.
void RemoveAllAbandoned();

// The same at a process's first call, and then less often the more files there are.
void RemoveAllAbandonedWhenDue();

}  // namespace verdiq
