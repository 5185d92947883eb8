// A block of bytes with a used length and an allocated size. It never shrinks, so a block that is
// kept from frame to frame allocates once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "foundation/auto_obj_base.h"
#include "platform/guarded_memory.h"
#include "platform/result.h"
#include "verdiq/com_ptr.h"

namespace verdiq {

// Aligned to a cache line, which also suits the widest vector. Large blocks, the planes of scratch
// and previews, come from platform/large_block.h, so that freeing one gives its memory back.
struct CHeapAlloc {
  static void* Allocate(size_t size) noexcept;
  static void Free(void* data) noexcept;
};

// Sizes are taken in 64 bits, so that a caller's product cannot wrap on its way in. A resize
// answers S_FALSE when the block was large enough, and after E_OUTOFMEMORY the block is empty.
template <class Policy = CHeapAlloc>
class CBLOBHolder : public AutoObjBase {
 public:
  // Leaves room below 4 GiB for an allocator's header and rounding.
  static constexpr uint64_t kMaxSize = 0xFFFF0000;

  CBLOBHolder() = default;
  CBLOBHolder(CBLOBHolder&& other) noexcept { Swap(other); }
  CBLOBHolder& operator=(CBLOBHolder other) noexcept {
    Swap(other);
    return *this;
  }
  ~CBLOBHolder() override { Free(); }

  // A shared block of `size` zero bytes.
  static HRESULT CreateAllocated(ComPtr<CBLOBHolder>* block, uint64_t size) {
    const ComPtr<CBLOBHolder> fresh(new CBLOBHolder);
    RETURN_IF_FAILED(fresh->ResizeFill(size, 0));
    *block = fresh;
    return S_OK;
  }

  // Makes the length `size`. Growing loses the content.
  HRESULT Allocate(uint64_t size) {
    if (size > size_) Free();
    return Resize(size);
  }

  // Makes the length `size` and keeps the bytes in use.
  HRESULT Resize(uint64_t size) {
    if (SUCCEEDED(SetLength(size))) return S_FALSE;
    auto* grown = static_cast<uint8_t*>(size <= kMaxSize ? Policy::Allocate(size) : nullptr);
    if (!grown) {
      Free();
      return E_OUTOFMEMORY;
    }
    std::copy_n(data_, length_, grown);
    Attach(grown, static_cast<uint32_t>(size));
    return S_OK;
  }

  // The same, and bytes that come into use are set to `fill`.
  HRESULT ResizeFill(uint64_t size, uint8_t fill) {
    const uint32_t kept = length_;
    const HRESULT result = Resize(size);
    if (length_ > kept) std::fill(data_ + kept, data_ + length_, fill);
    return result;
  }

  HRESULT SetLength(uint64_t length) noexcept {
    if (length > size_) return E_INVALIDARG;
    length_ = static_cast<uint32_t>(length);
    return S_OK;
  }

  // Takes over memory of this policy, all of it in use.
  void Attach(void* data, uint32_t size) noexcept {
    Policy::Free(std::exchange(data_, static_cast<uint8_t*>(data)));
    length_ = size_ = data ? size : 0;
  }

  // Gives the memory away.
  [[nodiscard]] uint8_t* Detach() noexcept {
    length_ = size_ = 0;
    return std::exchange(data_, nullptr);
  }

  void Free() noexcept { Attach(nullptr, 0); }

  // Null when `offset` is not below the allocated size.
  uint8_t* GetPtr(uint64_t offset = 0) const noexcept {
    return offset < size_ ? data_ + offset : nullptr;
  }
  uint32_t GetLength() const noexcept { return length_; }
  uint32_t GetSize() const noexcept { return size_; }
  std::span<uint8_t> Bytes() const noexcept { return {data_, length_}; }

 private:
  void Swap(CBLOBHolder& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(length_, other.length_);
    std::swap(size_, other.size_);
  }

  uint8_t* data_ = nullptr;
  uint32_t length_ = 0;
  uint32_t size_ = 0;
};

// Copies as much of a caller's bytes as the used length holds from `offset` on. kAccessDenied when
// they cannot be read.
template <class Policy>
HRESULT BlobCopyIn(CBLOBHolder<Policy>& block, const void* source, uint64_t count,
                   uint64_t offset = 0) noexcept {
  if (offset >= block.GetLength()) return S_OK;
  const uint64_t fitting = std::min(count, block.GetLength() - offset);
  return GuardedCopy(block.GetPtr(offset), source, fitting) ? S_OK : kAccessDenied;
}

}  // namespace verdiq
