// The guards of function-local statics, which the compiler calls around their first initialisation.
//
// The C++ runtime's own guards go through the thread runtime's once-initialisation, and that gives
// the calling thread a record of its own: a duplicate of its handle, an event and some memory, and
// the first such record a thread-local slot. The thread runtime is linked into each DLL, and frees
// none of that when the DLL is unloaded while the thread lives on, so every load of the library
// left them behind in the host's threads, and the slots at last ran out. These guards use the
// system's own lock and condition variable, which need no record of the threads that wait.
#include <windows.h>

#include <cstdint>

namespace {

// The first byte of a guard says, to the code that the compiler writes inline, that the static is
// initialised; the second that a thread is initialising it.
uint8_t* Done(int64_t* guard) { return reinterpret_cast<uint8_t*>(guard); }
uint8_t* Busy(int64_t* guard) { return reinterpret_cast<uint8_t*>(guard) + 1; }

SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE finished = CONDITION_VARIABLE_INIT;

// Ends an initialisation that succeeded or failed, and wakes the threads that wait for it.
void Finish(int64_t* guard, bool done) {
  AcquireSRWLockExclusive(&lock);
  *Busy(guard) = 0;
  if (done) __atomic_store_n(Done(guard), 1, __ATOMIC_RELEASE);
  ReleaseSRWLockExclusive(&lock);
  WakeAllConditionVariable(&finished);
}

}  // namespace

// 1 when the caller is to initialise the static, 0 when another thread has. One that is being
// initialised makes the caller wait; one that failed is left to the next caller.
extern "C" int __cxa_guard_acquire(int64_t* guard) noexcept {
  if (__atomic_load_n(Done(guard), __ATOMIC_ACQUIRE) != 0) return 0;
  AcquireSRWLockExclusive(&lock);
  while (*Done(guard) == 0 && *Busy(guard) != 0) {
    SleepConditionVariableSRW(&finished, &lock, INFINITE, 0);
  }
  const bool initialise = *Done(guard) == 0;
  if (initialise) *Busy(guard) = 1;
  ReleaseSRWLockExclusive(&lock);
  return initialise ? 1 : 0;
}

extern "C" void __cxa_guard_release(int64_t* guard) noexcept { Finish(guard, true); }

extern "C" void __cxa_guard_abort(int64_t* guard) noexcept { Finish(guard, false); }
