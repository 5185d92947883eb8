// The COM vocabulary that every Verdiq interface is written in: the system's on Windows, that of
// libverdiq_com on Linux. The binary interface is the same on both.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include "verdiq/windows/com_runtime.h"
#else
#include "verdiq/linux/com_runtime.h"
#endif

static_assert(sizeof(HRESULT) == 4 && sizeof(BOOL) == 4 && sizeof(ULONG) == 4);
static_assert(sizeof(OLECHAR) == 2 && sizeof(GUID) == 16 && sizeof(tagRECT) == 16);
static_assert(sizeof(void*) == 8, "Addresses cross the interfaces as 64-bit integers.");

namespace verdiq {

// The identifier of an interface.
template <class Interface>
const IID& IidOf() noexcept {
  if constexpr (requires { Interface::kIid; }) {
    return Interface::kIid;
  } else {
    return SystemIidOf<Interface>();
  }
}

// Frames hand out and take their bytes as addresses in 64-bit integers.
inline int64_t ToAddress(const void* pointer) noexcept {
  return reinterpret_cast<intptr_t>(pointer);
}

template <class T = uint8_t>
T* FromAddress(int64_t address) noexcept {
  return reinterpret_cast<T*>(static_cast<intptr_t>(address));
}

}  // namespace verdiq
