// The bytes of a frame's picture, together with what keeps them alive.
#pragma once

#include <cstdint>

#include "verdiq/com_ptr.h"
#include "verdiq/frame_factory.h"

namespace verdiq {

// Copies share the bytes. So a cut, or an operation under way, keeps its pixels even when the frame
// that they came from loads another picture.
struct PictureMemory {
  ComPtr<IUnknown> keeper;
  uint8_t* data = nullptr;
  int32_t size = 0;
  // The shared-memory buffer that `data` lies in; 0 for a caller's memory, which may not be there.
  uint64_t buffer_id = 0;
  uint32_t offset = 0;  // Of `data` in that buffer's payload, or in the caller's memory.

  bool IsTrusted() const { return buffer_id != 0; }
  // What is left after the first `count` bytes.
  PictureMemory After(uint32_t count) const;
};

// How one copy of this library asks a frame, which may be another copy's, for its memory.
struct IPictureMemorySource : IUnknown {
  static constexpr IID kIid = MakeGuid("8C1D52E7-6B0A-4F39-9D47-3E5A71C2B640");
  virtual HRESULT PictureMemoryGet(PictureMemory* memory) = 0;
  // Between the two, other threads can read the frame but not change its props, picture or audio.
  virtual void HoldStill() = 0;
  virtual void LetGo() = 0;
  // What FrameClone gives for eQFC_Full and ARGB32, except that the caller has yet to convert the
  // picture into it. S_FALSE and no clone unless that can be done row by row.
  virtual HRESULT CloneUnfilled(IQFrame** clone) = 0;
};

// The addresses that a frame hands out die when another thread gives it new audio or loads a
// picture into it. This puts that off for a frame of this library; a host's own is its affair.
// While it lasts, the thread must neither change the frame nor wait for its asynchronous work.
class FrameHold {
 public:
  explicit FrameHold(IUnknown* frame) noexcept;
  FrameHold(const FrameHold&) = delete;
  FrameHold& operator=(const FrameHold&) = delete;
  ~FrameHold();

 private:
  ComPtr<IPictureMemorySource> source_;
};

// A buffer of the allocator's, not cleared. It goes back there with the last copy.
HRESULT AllocatePictureMemory(IQFrames_I& allocator, int32_t size, PictureMemory* memory);

// The same filled with zeros, so that no earlier picture shows where the new one has no pixels.
HRESULT AllocateClearedPictureMemory(IQFrames_I& allocator, int32_t size, PictureMemory* memory);

// A view of any process's buffer. kInvalidData when that does not hold the bytes asked for.
HRESULT OpenPictureMemory(uint64_t buffer_id, uint32_t offset, int32_t size, PictureMemory* memory);

// Bytes that `holder`, if any, keeps alive. When it is a frame and they lie within its picture,
// they are known as what they are; else they count as a caller's.
PictureMemory BorrowPictureMemory(IUnknown* holder, int64_t address, int32_t size);

// A new buffer with the same bytes. kAccessDenied when they cannot be read.
HRESULT CopyPictureMemory(IQFrames_I& allocator, const PictureMemory& source, PictureMemory* copy);

// The same into memory that is there already.
HRESULT ReadPictureMemory(const PictureMemory& source, uint8_t* target);

}  // namespace verdiq
