#include "soak/soak.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frames/buffer_heap.h"

namespace verdiq {
namespace {

using namespace std::chrono_literals;

// The C library keeps a few KiB for each thread that has ever run at the same time as the others.
constexpr int64_t kHeapSlack = 256 << 10;

// Its arenas also keep some of what threads that come and go have freed, but no large block: those
// go back to the system, so the process's own memory stays nearly level as well.
constexpr int64_t kResidentSlack = 32 << 20;

// Once threads that were let go have ended, and the pools are trimmed.
ProcessUsage MeasureAtRest() {
  std::this_thread::sleep_for(100ms);
  return MeasureUsage();
}

void Print(const char* when, const ProcessUsage& usage) {
  std::printf("%10s: heap %6d KiB, resident %6d KiB, %d threads, %d handles, %d shared buffers\n",
              when, static_cast<int>(usage.heap_bytes >> 10),
              static_cast<int>(usage.resident_bytes >> 10), usage.threads, usage.handles,
              usage.shared_buffers);
  std::fflush(stdout);
}

}  // namespace

int RunLength(int full, int brief) { return std::getenv("VERDIQ_FULL_SOAK") ? full : brief; }

ComPtr<IQFrames_I> MakeHostFactory(const SharedLibrary& host_library) {
  ComPtr<IQFrames_I> factory;
  Require(host_library.Find<HRESULT(IQFrames_I**)>("CreateFrameFactory")(factory.Put()));
  return factory;
}

ComPtr<IQFrames_I> MakeHostFactory() {
  static const SharedLibrary* const library = new SharedLibrary(VERDIQ_HOST_PATH);
  return MakeHostFactory(*library);
}

bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

void ExpectLevelAfter(int rounds, const std::function<void(int)>& run, int unloads_per_round) {
  const int buffers_at_start = MeasureUsage().shared_buffers;
  run(std::clamp(rounds / 10, 2, 100));
  const ProcessUsage before = MeasureAtRest();
  Print("before", before);
  run(rounds);

  // The module's own pool, once in use, may fill up.
  const bool pool_in_use = before.shared_buffers > buffers_at_start;
  const int most_buffers = buffers_at_start + (pool_in_use ? IPCBufferHeap::kKeepCount : 0);
  const int most_handles = before.handles + HandlesKeptByRuntime(rounds * unloads_per_round);
  ProcessUsage after;
  EXPECT_TRUE(Eventually([&] {
    after = MeasureAtRest();
    return after.heap_bytes <= before.heap_bytes + kHeapSlack &&
           (!kResidentTellsUse || after.resident_bytes <= before.resident_bytes + kResidentSlack) &&
           after.threads <= before.threads && after.handles <= most_handles &&
           after.shared_buffers <= most_buffers;
  }));
  Print("after", after);
}

}  // namespace verdiq
