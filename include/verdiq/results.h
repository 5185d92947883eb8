// The result codes that Verdiq answers besides COM's general ones (E_POINTER, E_INVALIDARG, ...).
// S_FALSE is a success: there was nothing to do, or no frame to hand out.
#pragma once

#include "verdiq/com.h"

namespace verdiq {

// A system error number as a result code.
constexpr HRESULT SystemResult(uint32_t error) {
  return static_cast<HRESULT>(0x80070000 | (error & 0xFFFF));
}

// A picture primitive's negative status as a result code.
constexpr HRESULT PrimitiveResult(int32_t status) {
  return static_cast<HRESULT>(0x80000000 | static_cast<uint32_t>(status));
}

// The image file format cannot hold the picture's pixel format.
inline constexpr auto kNotSupported = static_cast<HRESULT>(0x80004021);
// No alpha plane or mask can be built from the overlay's pixel format.
inline constexpr auto kNoMaskForFormat = static_cast<HRESULT>(0x80040200);
// There is no way from the one pixel format to the other.
inline constexpr auto kNoConverter = static_cast<HRESULT>(0x80040201);
// The audio channels to commit no longer hold the frame's number of samples.
inline constexpr auto kChannelSizeMismatch = static_cast<HRESULT>(0x80040203);
// The key operation has no frame to work on.
inline constexpr auto kNoFrame = static_cast<HRESULT>(0x80040227);
// The overlay cannot be mixed into a target of this pixel format.
inline constexpr auto kCannotMix = static_cast<HRESULT>(0x8004022A);
// The frame lacks the video or audio asked for, or its props describe none, or more than it holds.
inline constexpr auto kInvalidMedia = static_cast<HRESULT>(0x80040248);

inline constexpr HRESULT kFileNotFound = SystemResult(2);  // Also an absent name or buffer id.
inline constexpr HRESULT kPathNotFound = SystemResult(3);
inline constexpr HRESULT kAccessDenied = SystemResult(5);  // Also unreadable caller memory.
inline constexpr HRESULT kInvalidData = SystemResult(13);
inline constexpr HRESULT kSharingViolation = SystemResult(32);  // The file has another writer.
inline constexpr HRESULT kEndOfData = SystemResult(38);         // A read past the end.
inline constexpr HRESULT kDiskFull = SystemResult(112);
inline constexpr HRESULT kAlreadyExists = SystemResult(183);
inline constexpr HRESULT kFileTooLarge = SystemResult(223);
inline constexpr HRESULT kMemoryFault = SystemResult(1064);  // A picture lies in unmapped memory.
inline constexpr HRESULT kNotFound = SystemResult(1168);
inline constexpr HRESULT kInvalidIndex = SystemResult(1413);
inline constexpr HRESULT kTimeout = SystemResult(1460);
inline constexpr HRESULT kEmpty = SystemResult(4306);  // The frame has no picture, audio or buffer.

}  // namespace verdiq
