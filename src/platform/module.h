// The binary that this code is linked into: its path, and the count that keeps it loaded.
#pragma once

#include <string>

namespace verdiq {

void LockModule() noexcept;
void UnlockModule() noexcept;
int ModuleLockCount() noexcept;

// Keeps the module locked for as long as it lives.
class ModuleLock {
 public:
  ModuleLock() noexcept { LockModule(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
  ~ModuleLock() { UnlockModule(); }
};

// The full path of the module's file; empty when the system cannot tell.
std::u16string ModulePath();

}  // namespace verdiq
