// What the host library leaves behind in the threads of a host that loads and frees it again and
// again. Each DLL has its own copy of the thread runtime.
#include <windows.h>

#include "frames/frame_doubles.h"
#include "support/shared_library.h"

namespace verdiq {
namespace {

// Wine's GetProcessHandleCount answers 0. Handles are multiples of four, the lowest free first.
int CountHandles() {
  constexpr uintptr_t kHighestLookedAt = 16384;
  int count = 0;
  for (uintptr_t handle = 4; handle <= kHighestLookedAt; handle += 4) {
    DWORD flags = 0;
    count += GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags) != 0;
  }
  return count;
}

// Thread-local slots are handed out lowest first too, and a process has some 1,000 of them.
DWORD LowestFreeSlot() {
  const DWORD slot = TlsAlloc();
  TlsFree(slot);
  return slot;
}

void LoadUseAndFree() {
  const SharedLibrary library(VERDIQ_HOST_PATH);
  ComPtr<IQFrames_I> factory;
  Require(library.Find<HRESULT(IQFrames_I**)>("CreateFrameFactory")(factory.Put()));
  MakeFullFrame(*factory);
}

TEST(HostLibraryFile, GivesBackWhatItTookForTheCallingThreadWhenUnloaded) {
  // The system's own libraries that it loads stay loaded.
  LoadUseAndFree();
  const int handles = CountHandles();
  const DWORD slot = LowestFreeSlot();
  constexpr int kCycles = 100;
  for (int i = 0; i < kCycles; ++i) LoadUseAndFree();
  EXPECT_EQ(CountHandles(), handles);
  EXPECT_EQ(LowestFreeSlot(), slot);
}

}  // namespace
}  // namespace verdiq
