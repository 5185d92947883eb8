// A frame as a sequence of bytes. The picture travels by reference, as the id of its buffer.
//
// The memory form, little-endian and without padding:
//   u32 1 or 0: whether the main block follows
//     u32 picture size, u64 buffer id, u32 audio size, the audio, Q_TIME, Q_AV_PROPS
//   u32 1 or 0: whether the extras follow
//     u32 count of data items, each: name, u32 size, the payload (8 bytes for size 0)
//     u32 count of strings, each: name, value
// A text is a u32 count of bytes, then UTF-16 with its terminator.
//
// The stream form starts with "QVRM", and its extras end with
//     u32 count of objects, each: name, COM's marshalling data
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "frames/attachments.h"
#include "verdiq/frame_records.h"

namespace verdiq {

inline constexpr uint32_t kStreamTag = 0x4D525651;  // "QVRM"

// The bits of a mask that select the picture, and the main block.
inline constexpr int32_t kPictureBits = eQFC_Video | eQFC_VideoRef;
inline constexpr int32_t kMainBlockBits = kPictureBits | eQFC_Audio;

struct SavedFrame {
  struct MainBlock {
    int32_t picture_size = 0;
    uint64_t buffer_id = 0;
    Bytes audio;
    Q_TIME time = {};
    Q_AV_PROPS props = {};
  };

  std::optional<MainBlock> main;
  std::optional<Attachments> extras;
};

Bytes WriteMemoryForm(const SavedFrame& frame);
// An entry without an object is left out.
HRESULT WriteStreamForm(const SavedFrame& frame, IStream& stream);

// Both stop before the extras unless `mask` asks for them, and allocate only for bytes that are
// really there. kEndOfData when the form is cut short, E_FAIL when it is none.
HRESULT ReadMemoryForm(std::span<const uint8_t> form, eQFrameClone mask, SavedFrame* frame);
// An object that cannot be unmarshalled is left out.
HRESULT ReadStreamForm(IStream& stream, eQFrameClone mask, SavedFrame* frame);

HRESULT SeekStream(IStream& stream, int64_t distance, DWORD origin);

}  // namespace verdiq
