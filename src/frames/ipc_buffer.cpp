/*
 * Creates or opens the shared memory behind an IPCBuffer. Both ways empty the buffer first and
 * hand it the memory only after the last check, so a failure leaves it empty.
 */
#include "frames/ipc_buffer.h"

#include <cstring>
#include <utility>

#include "platform/result.h"

namespace verdiq::IPC {

HRESULT AllocBuffer(IPCBuffer& buffer, uint32_t size) {
  // A payload that is reused keeps its old bytes.
  if (buffer.memory_ && buffer.payload_size_ >= size) return S_OK;
  buffer = {};
  if (size > INT32_MAX) return E_OUTOFMEMORY;
  // For 1000 bytes the total is 1536 and the payload 1504.
  const auto total =
      static_cast<uint32_t>(IPCBuffer::kHeaderSize + IPCBuffer::PayloadSizeFor(size));

  auto memory = SharedMemory::New();
  RETURN_IF_FAILED(memory->Create(total));
  std::memcpy(memory->data(), &total, sizeof total);
  buffer.memory_ = std::move(memory);
  buffer.payload_size_ = total - IPCBuffer::kHeaderSize;
  return S_OK;
}

HRESULT OpenBuffer(IPCBuffer& buffer, uint64_t id) {
  buffer = {};
  auto memory = SharedMemory::New();
  RETURN_IF_FAILED(memory->Open(id));
  if (memory->size() < IPCBuffer::kHeaderSize) return kInvalidData;
  uint32_t total = 0;
  std::memcpy(&total, memory->data(), sizeof total);
  // A total below 32 would wrap around in the subtraction below.
  if (total < IPCBuffer::kHeaderSize || total > memory->size()) return kInvalidData;

  buffer.memory_ = std::move(memory);
  buffer.payload_size_ = total - IPCBuffer::kHeaderSize;
  return S_OK;
}

}  // namespace verdiq::IPC
