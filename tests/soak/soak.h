// What the soak runs share: their length, the host library, and the check that nothing piles up.
#pragma once

#include <functional>

#include "soak/process_usage.h"
#include "support/frame_fixtures.h"
#include "support/shared_library.h"

namespace verdiq {

// Whether the process's resident memory tells what it holds. Large blocks are not on the heap, so
// only this counts them. A sanitizer's shadow memory, and Windows' working set, which counts shared
// pages, say nothing of it.
#if defined(_WIN32) || defined(VERDIQ_SANITIZED)
constexpr bool kResidentTellsUse = false;
#else
constexpr bool kResidentTellsUse = true;
#endif

// `full` when the environment has VERDIQ_FULL_SOAK, as under `./dev soak`.
int RunLength(int full, int brief);

ComPtr<IQFrames_I> MakeHostFactory(const SharedLibrary& host_library);

// A factory from a copy of the host library that stays loaded.
ComPtr<IQFrames_I> MakeHostFactory();

// Waits for what a background thread is about to do. False when that takes too long.
bool Eventually(const std::function<bool()>& done);

// Runs a few rounds, which fill whatever is filled once, and then `rounds`. Prints what the process
// holds before and after those, and expects it to be level.
void ExpectLevelAfter(int rounds, const std::function<void(int rounds)>& run,
                      int unloads_per_round = 0);

}  // namespace verdiq
