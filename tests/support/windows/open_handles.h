// Counts the handles that a Windows process holds open.
#pragma once

#include <windows.h>

#include <cstdint>

namespace verdiq {

// Wine's GetProcessHandleCount answers 0. Handles are multiples of four, the lowest free first, so
// a scan of the low ones finds every handle of a test program.
inline int CountOpenHandles() {
  constexpr uintptr_t kHighestLookedAt = 16384;
  int count = 0;
  for (uintptr_t handle = 4; handle <= kHighestLookedAt; handle += 4) {
    DWORD flags = 0;
    count += GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags) != 0;
  }
  return count;
}

}  // namespace verdiq
