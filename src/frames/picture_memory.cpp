/*
 * Ties the bytes of a picture to an object whose last release gives them back, whether they are a
 * buffer on loan from an allocator, a view of a buffer opened by its id, or memory that some
 * holder keeps alive. Cuts of a PictureMemory share that keeper. The buffer id travels with the
 * bytes and decides how they are read later: directly when it is set, through a guarded copy when
 * it is 0.
 */
#include "frames/picture_memory.h"

#include <algorithm>
#include <utility>

#include "foundation/auto_obj_base.h"
#include "frames/ipc_buffer.h"
#include "platform/guarded_memory.h"
#include "platform/result.h"

namespace verdiq {
namespace {

// Holds the allocator as well as the buffer, since the buffer has to go back to it. A null buffer
// means that nothing was lent, so nothing is returned.
struct BufferLoan final : AutoObjBase {
  ~BufferLoan() override {
    if (buffer) allocator->FramesBufferReturn(buffer);
  }

  ComPtr<IQFrames_I> allocator;
  IPCBuffer* buffer = nullptr;
};

struct BufferView final : AutoObjBase {
  IPCBuffer buffer;
};

// Compares by subtraction, so that no end address has to be formed: of 100 bytes at 1000, a part
// of 20 fits at 1080 (80 <= 80) but not at 1081.
bool Contains(const PictureMemory& memory, int64_t address, int32_t size) {
  const int64_t start = ToAddress(memory.data);
  return memory.data && address >= start && address - start <= memory.size - size;
}

}  // namespace

// A count that reaches the end gives an empty memory, without keeper or buffer id.
PictureMemory PictureMemory::After(uint32_t count) const {
  if (std::cmp_greater_equal(count, size)) return {};
  return {keeper, data + count, size - static_cast<int32_t>(count), buffer_id, offset + count};
}

FrameHold::FrameHold(IUnknown* frame) noexcept : source_(Query<IPictureMemorySource>(frame)) {
  // A host's wrapper may pass the question on to a frame that its own methods then change.
  if (Query<IUnknown>(source_) != Query<IUnknown>(frame)) source_.Reset();
  if (source_) source_->HoldStill();
}

FrameHold::~FrameHold() {
  if (source_) source_->LetGo();
}

HRESULT AllocatePictureMemory(IQFrames_I& allocator, int32_t size, PictureMemory* memory) {
  const ComPtr<BufferLoan> loan(new BufferLoan);
  loan->allocator = &allocator;
  RETURN_IF_FAILED(allocator.FramesBufferGet(static_cast<uint32_t>(size), &loan->buffer));
  *memory = {loan, loan->buffer->payload(), size, loan->buffer->id()};
  return S_OK;
}

HRESULT AllocateClearedPictureMemory(IQFrames_I& allocator, int32_t size, PictureMemory* memory) {
  RETURN_IF_FAILED(AllocatePictureMemory(allocator, size, memory));
  std::fill_n(memory->data, size, 0);
  return S_OK;
}

HRESULT OpenPictureMemory(uint64_t buffer_id, uint32_t offset, int32_t size,
                          PictureMemory* memory) {
  const ComPtr<BufferView> view(new BufferView);
  RETURN_IF_FAILED(IPC::OpenBuffer(view->buffer, buffer_id));
  // The sum is taken in 64 bits: in 32, offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and
  // pass.
  if (size < 1 || int64_t{offset} + size > view->buffer.payload_size()) return kInvalidData;
  *memory = {view, view->buffer.payload() + offset, size, buffer_id, offset};
  return S_OK;
}

PictureMemory BorrowPictureMemory(IUnknown* holder, int64_t address, int32_t size) {
  if (size < 1) return {};
  PictureMemory held;
  const auto source = Query<IPictureMemorySource>(holder);
  if (!source || FAILED(source->PictureMemoryGet(&held)) || !Contains(held, address, size)) {
    return {holder, FromAddress(address), size};
  }
  // Cutting from the frame's own memory carries over its keeper, buffer id and offset, which the
  // bare address lacks.
  PictureMemory part = held.After(static_cast<uint32_t>(address - ToAddress(held.data)));
  part.size = size;
  return part;
}

HRESULT CopyPictureMemory(IQFrames_I& allocator, const PictureMemory& source, PictureMemory* copy) {
  // A look at the last byte spares the allocation where the size is far beyond what is there.
  const auto last = static_cast<uint64_t>(ToAddress(source.data)) + source.size - 1;
  if (!source.IsTrusted() && !IsReadable(FromAddress(last), 1)) return kAccessDenied;
  PictureMemory fresh;
  RETURN_IF_FAILED(AllocatePictureMemory(allocator, source.size, &fresh));
  RETURN_IF_FAILED(ReadPictureMemory(source, fresh.data));
  *copy = std::move(fresh);
  return S_OK;
}

HRESULT ReadPictureMemory(const PictureMemory& source, uint8_t* target) {
  if (!source.IsTrusted()) {
    return GuardedCopy(target, source.data, source.size) ? S_OK : kAccessDenied;
  }
  std::copy_n(source.data, source.size, target);
  return S_OK;
}

}  // namespace verdiq
