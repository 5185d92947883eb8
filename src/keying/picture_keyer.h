// Keys one picture on the calling thread.
#pragma once

#include <cstdint>

#include "keying/tile_keyer.h"
#include "primitives/scratch_plane.h"
#include "verdiq/frame_records.h"
#include "verdiq/key_records.h"

namespace verdiq {

// Kept by the caller, so that pictures after the first allocate nothing of their size. It holds
// about one byte for each pixel, and serves one call at a time.
struct KeyScratch {
  ScratchPlane keyed;
  TileScratch tile;
};

// Keys the picture in place, field by field when the record says so. It may have any format that
// `ConvertPixels` reads. `matte` may be null; else it receives one byte for each pixel, in rows of
// `VidPropsPixelsPerRow` bytes.
//
// S_FALSE when there is nothing to key: the type is not a keyed one (the matte is not written), or
// no key makes anything transparent or suppresses spill (the matte is 255). The picture then keeps
// its own alpha, and with `kPremultiplied` is multiplied by that. When the format or the size is
// refused, nothing has been written.
HRESULT CK_GetAlphaKeyEx3(uint8_t* picture, uint8_t* matte, const Q_VID_PROPS& props,
                          const CHROMA_KEY_RAW& key, KeyOutput output,
                          KeyScratch& scratch) noexcept;

// The record with which a frame of `props` is keyed: its fields apart when the frame is
// interlaced, and else as one picture, whatever the record says.
CHROMA_KEY_RAW KeyForFrame(const CHROMA_KEY_RAW& key, const Q_VID_PROPS& props);

// The same for a picture that has been opened. Throws when memory runs out.
HRESULT KeyOnThisThread(KeyCanvas canvas, const CHROMA_KEY_RAW& key, KeyOutput output,
                        KeyScratch& scratch);

}  // namespace verdiq
