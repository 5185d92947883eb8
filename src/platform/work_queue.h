// Work that runs in the background and that nobody waits to end.
#pragma once

#include <functional>

#include "platform/result.h"

namespace verdiq {

// Runs `work` soon on another thread, in COM's multithreaded apartment, and destroys it there. Work
// that blocks holds up no other work for good. After a failure `work` has not run and never will.
//
// `work` may hold the module's last lock, and its thread has module code to leave after dropping
// it. So the thread holds a reference of the system's loader, which the system itself gives back: a
// host may unload the module at any moment after the last lock has gone.
HRESULT QueueWorkItem(std::function<void()> work) noexcept;

}  // namespace verdiq
