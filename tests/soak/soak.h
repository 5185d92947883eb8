// What the soak runs share: their length, the host library, and the check that nothing piles up.
#pragma once

#include <functional>

#include "soak/process_usage.h"
#include "support/frame_fixtures.h"
#include "support/shared_library.h"

namespace verdiq {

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
