// A lock that its holder may take again, and its scope guard.
#pragma once

#include <mutex>

namespace verdiq {

using CritSection = std::recursive_mutex;
using CritSecGuard = std::lock_guard<CritSection>;

}  // namespace verdiq
