/*
 * The count is atomic, so threads can lock and unlock concurrently without a mutex.
 */
#include "platform/module.h"

#include <atomic>

namespace verdiq {
namespace {

std::atomic<int> lock_count = 0;

}  // namespace

void LockModule() noexcept { ++lock_count; }
void UnlockModule() noexcept { --lock_count; }
int ModuleLockCount() noexcept { return lock_count; }

}  // namespace verdiq
