// The one way to a frame's pixels. Props are a label that anyone may set, so here they are checked
// against the bytes that the frame really holds, and a caller's memory against the address space.
#pragma once

#include <cstdint>

#include "frames/picture_memory.h"
#include "pixels/picture_view.h"
#include "verdiq/frame.h"

namespace verdiq {

enum class PictureAccess { kRead, kWrite };

// Pixels that are safe to touch for as long as this lives. The last row of a cut or a field ends
// with its last pixel, so `size` may be less than row bytes times height.
struct FramePicture {
  Q_VID_PROPS props = {};   // The frame's, with format, size and row bytes completed.
  uint8_t* data = nullptr;  // The first byte as stored.
  int32_t size = 0;
  PictureView view;  // In display order.
  ComPtr<IUnknown> keeper;
};

// Of any frame of this process, of either family; it does not wait for asynchronous work.
//   E_NOINTERFACE: no frame.
//   kInvalidMedia: no picture, or props that describe none, or more than there is.
//   kNoConverter: a pixel format whose layout is unknown.
//   kMemoryFault: a caller's memory that cannot be accessed in that way.
HRESULT GetFramePicture(IUnknown* frame, PictureAccess access, FramePicture* picture);

// The same from a frame's parts.
HRESULT CheckPicture(const Q_VID_PROPS& props, const PictureMemory& memory, PictureAccess access,
                     FramePicture* picture);

// Whether the props' pixel format has a layout that this library knows.
bool HasKnownLayout(const Q_VID_PROPS& props);

// For operations that pass bytes on without looking at them, and so accept any format and none:
// whether the props describe pixels that `size` bytes cannot hold.
bool PropsExceedPicture(const Q_VID_PROPS& props, int32_t size);

}  // namespace verdiq
