// What the host library leaves behind in the threads of a host that loads and frees it again and
// again. Each DLL has its own copy of the thread runtime.
#include <windows.h>

#include "frames/frame_doubles.h"
#include "support/shared_library.h"
#include "support/windows/open_handles.h"

namespace verdiq {
namespace {

// Thread-local slots are handed out lowest first, as handles are, and a process has some 1,000.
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
  const int handles = CountOpenHandles();
  const DWORD slot = LowestFreeSlot();
  constexpr int kCycles = 100;
  for (int i = 0; i < kCycles; ++i) LoadUseAndFree();
  EXPECT_EQ(CountOpenHandles(), handles);
  EXPECT_EQ(LowestFreeSlot(), slot);
}

}  // namespace
}  // namespace verdiq
