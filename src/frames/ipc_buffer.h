// A picture's memory, which another process opens by id. It starts with a header of 32 bytes: the
// size of the whole as a 32-bit number, then zeros. The payload follows.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/shared_memory.h"

namespace verdiq {

class IPCBuffer;

namespace IPC {

// Gives the buffer a payload of at least `size` bytes: the one it has, or else a new one of zeros.
HRESULT AllocBuffer(IPCBuffer& buffer, uint32_t size);

// Makes the buffer a view of another's. kInvalidData when its header claims more than is there.
HRESULT OpenBuffer(IPCBuffer& buffer, uint64_t id);

}  // namespace IPC

// Empty at first, and after a failure.
class IPCBuffer {
 public:
  static constexpr uint32_t kHeaderSize = 32;
  static constexpr uint32_t kSizeUnit = 512;

  // The payload of a buffer made for `size` bytes.
  static constexpr uint64_t PayloadSizeFor(uint64_t size) {
    return (size + kHeaderSize + kSizeUnit - 1) / kSizeUnit * kSizeUnit - kHeaderSize;
  }

  uint64_t id() const { return memory_ ? memory_->id() : 0; }
  uint8_t* payload() const { return memory_ ? memory_->data() + kHeaderSize : nullptr; }
  uint32_t payload_size() const { return payload_size_; }

 private:
  friend HRESULT IPC::AllocBuffer(IPCBuffer&, uint32_t);
  friend HRESULT IPC::OpenBuffer(IPCBuffer&, uint64_t);

  std::unique_ptr<SharedMemory> memory_;
  uint32_t payload_size_ = 0;  // Kept here, as any process may write to the header.
};

}  // namespace verdiq
