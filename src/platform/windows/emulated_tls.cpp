// The storage of thread-local variables, which this compiler emulates for Windows: the code that it
// writes asks `__emutls_get_address` for the calling thread's copy of a variable. The C++ runtime
// keeps its exception state that way too.
//
// The compiler's own version keeps each thread's copies through the thread runtime, which gives the
// thread a record of its own that an unloaded DLL leaves behind (see static_guards.cpp). This one
// keeps them in a fiber-local slot of the system's, whose callback frees a thread's copies when the
// thread ends, and every thread's when the DLL is unloaded and the slot is freed.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// What the compiler writes for each thread-local variable.
struct EmulatedVariable {
  uintptr_t size;
  uintptr_t align;
  uintptr_t index;      // From 1, once the variable has been asked for; 0 before.
  const void* initial;  // Null: zeros.
};

// A thread's copies, by index − 1. Each copy's block starts at the address stored before it.
struct Copies {
  uintptr_t size;
  void* copies[];
};

SRWLOCK lock = SRWLOCK_INIT;
uintptr_t variables = 0;
DWORD slot = FLS_OUT_OF_INDEXES;
bool unloading = false;

void WINAPI FreeCopies(void* data) {
  auto* copies = static_cast<Copies*>(data);
  for (uintptr_t i = 0; i < copies->size; ++i) {
    if (copies->copies[i]) std::free(static_cast<void**>(copies->copies[i])[-1]);
  }
  std::free(copies);
}

void FreeSlot() {
  AcquireSRWLockExclusive(&lock);
  if (slot != FLS_OUT_OF_INDEXES) FlsFree(slot);
  slot = FLS_OUT_OF_INDEXES;
  unloading = true;
  ReleaseSRWLockExclusive(&lock);
}

// The variable's index, and the slot, made on first use. Without them the process cannot go on,
// as the compiler's version cannot.
uintptr_t IndexOf(EmulatedVariable& variable) {
  const uintptr_t index = __atomic_load_n(&variable.index, __ATOMIC_ACQUIRE);
  if (index != 0 && __atomic_load_n(&slot, __ATOMIC_ACQUIRE) != FLS_OUT_OF_INDEXES) return index;
  AcquireSRWLockExclusive(&lock);
  if (slot == FLS_OUT_OF_INDEXES) {
    // A slot that code still running as the DLL goes asks for has no callback, which would be
    // called in the DLL after it has gone; what it holds is left.
    const DWORD made = FlsAlloc(unloading ? nullptr : FreeCopies);
    if (made == FLS_OUT_OF_INDEXES) std::abort();
    __atomic_store_n(&slot, made, __ATOMIC_RELEASE);
    if (!unloading) std::atexit(FreeSlot);
  }
  if (variable.index == 0) __atomic_store_n(&variable.index, ++variables, __ATOMIC_RELEASE);
  ReleaseSRWLockExclusive(&lock);
  return variable.index;
}

Copies* CopiesOfThread(uintptr_t index) {
  auto* copies = static_cast<Copies*>(FlsGetValue(slot));
  if (copies && index <= copies->size) return copies;
  const uintptr_t old_size = copies ? copies->size : 0;
  const uintptr_t size = index + 32;
  auto* grown = static_cast<Copies*>(std::realloc(copies, sizeof(Copies) + size * sizeof(void*)));
  if (!grown) std::abort();
  std::memset(grown->copies + old_size, 0, (size - old_size) * sizeof(void*));
  grown->size = size;
  FlsSetValue(slot, grown);
  return grown;
}

void* NewCopy(const EmulatedVariable& variable) {
  const uintptr_t align = variable.align > sizeof(void*) ? variable.align : sizeof(void*);
  void* block = std::malloc(variable.size + sizeof(void*) + align - 1);
  if (!block) std::abort();
  const uintptr_t start =
      (reinterpret_cast<uintptr_t>(block) + sizeof(void*) + align - 1) & ~(align - 1);
  void* copy = reinterpret_cast<void*>(start);
  static_cast<void**>(copy)[-1] = block;
  if (variable.initial) {
    std::memcpy(copy, variable.initial, variable.size);
  } else {
    std::memset(copy, 0, variable.size);
  }
  return copy;
}

}  // namespace

extern "C" void* __emutls_get_address(EmulatedVariable* variable) {
  const uintptr_t index = IndexOf(*variable);
  Copies* copies = CopiesOfThread(index);
  void*& copy = copies->copies[index - 1];
  if (!copy) copy = NewCopy(*variable);
  return copy;
}

// Called for a variable that more than one object file defines, with each one's size and value.
extern "C" void __emutls_register_common(EmulatedVariable* variable, uintptr_t size,
                                         uintptr_t align, const void* initial) {
  if (variable->size < size) {
    variable->size = size;
    variable->initial = nullptr;
  }
  if (variable->align < align) variable->align = align;
  if (initial && size == variable->size) variable->initial = initial;
}
