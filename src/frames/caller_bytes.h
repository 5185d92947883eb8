// Bytes and values on their way across an interface, in either direction.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "verdiq/com.h"

namespace verdiq {

using Bytes = std::vector<uint8_t>;

// Appends a number or a record byte for byte.
template <class T>
void AppendRaw(Bytes& bytes, const T& value) {
  bytes.resize(bytes.size() + sizeof value);
  std::memcpy(bytes.data() + bytes.size() - sizeof value, &value, sizeof value);
}

// Writes through an out argument that is optional.
template <class T>
void SetIfAsked(T* out, const std::type_identity_t<T>& value) {
  if (out) *out = value;
}

// kAccessDenied when the bytes cannot be read, which is found out before anything is allocated.
HRESULT ReadCallerBytes(int64_t address, size_t size, Bytes* bytes);

// Memory of the COM task allocator, which the receiver of a copy frees.
struct FreeTaskMemory {
  void operator()(uint8_t* memory) const { CoTaskMemFree(memory); }
};
using TaskMemory = std::unique_ptr<uint8_t, FreeTaskMemory>;

// Null for size 0. Throws std::bad_alloc, also for more than a 32-bit size can tell.
TaskMemory AllocateTaskMemory(size_t size);

// Hands out the size and, when asked, a copy in task memory.
void HandOutCopy(std::span<const uint8_t> bytes, int32_t* size, int64_t* address);

}  // namespace verdiq
