// Takes the place of shared memory and its pool, in which no sanitizer can see an overrun: buffers
// are rounded up there, reused, and have no red zones. Here each is a heap block that ends with the
// last byte asked for and is freed on return. No input can name another process's buffer, either.
#include <sanitizer/asan_interface.h>

#include <cstring>
#include <map>
#include <mutex>

#include "frames/buffer_heap.h"

namespace verdiq {
namespace {

class HeapMemory final : public SharedMemory {
 public:
  // Takes the lowest id that is free, so that a stored input can name a buffer.
  HRESULT Create(size_t size) override {
    const std::lock_guard guard(lock_);
    uint64_t id = 1;
    while (!blocks_[id].expired()) ++id;
    const auto block = std::make_shared<Block>(Block{std::make_unique<uint8_t[]>(size), size});
    blocks_[id] = block;
    return Hold(id, block);
  }

  HRESULT Open(uint64_t id) override {
    const std::lock_guard guard(lock_);
    const auto found = blocks_.find(id);
    return Hold(id, found == blocks_.end() ? nullptr : found->second.lock());
  }

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
  };

  HRESULT Hold(uint64_t id, std::shared_ptr<Block> block) {
    if (!block) return kFileNotFound;
    id_ = id;
    data_ = block->bytes.get();
    size_ = block->size;
    block_ = std::move(block);
    return S_OK;
  }

  static inline std::mutex lock_;
  static inline std::map<uint64_t, std::weak_ptr<Block>> blocks_;

  std::shared_ptr<Block> block_;
};

// The header then tells whoever opens the buffer its exact size, and the rest of it is a red zone.
void FenceIn(const IPCBuffer& buffer, uint32_t size) {
  const uint32_t total = IPCBuffer::kHeaderSize + size;
  uint8_t* header = buffer.payload() - IPCBuffer::kHeaderSize;
  std::memcpy(header, &total, sizeof total);
  ASAN_POISON_MEMORY_REGION(header + sizeof total, IPCBuffer::kHeaderSize - sizeof total);
  ASAN_POISON_MEMORY_REGION(buffer.payload() + size, buffer.payload_size() - size);
}

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::New() { return std::make_unique<HeapMemory>(); }

HRESULT IPCBufferHeap::GetBuffer(uint32_t size, IPCBuffer** buffer, size_t /*count*/) {
  auto fresh = std::make_unique<IPCBuffer>();
  RETURN_IF_FAILED(IPC::AllocBuffer(*fresh, size));
  FenceIn(*fresh, size);
  *buffer = fresh.release();
  return S_OK;
}

HRESULT IPCBufferHeap::ReturnFrame(IPCBuffer* buffer) {
  delete buffer;
  return S_OK;
}

}  // namespace verdiq
