// What the masked overlay keeps on its frames, so that a logo or a text that is drawn again and
// again is converted and masked once: "MIX_CC" and "MASK8". Nothing here waits for asynchronous
// work.
#pragma once

#include "frames/frame_factory.h"
#include "imaging/mix_image.h"

namespace verdiq {

struct PreparedOverlay {
  FramePicture picture;  // In the target's pixel format.
  OverlayMask mask;      // Of the overlay's size, as displayed.
  ComPtr<IUnknown> mask_keeper;
};

// Finds or makes both. The frames are of this process; `mask_frame` may be null. S_FALSE for an
// overlay that is narrower than a pair of the YUV `format`.
HRESULT PrepareOverlay(CCoQVFactory_I& factory, IQVFrame& overlay, IQVFrame* mask_frame,
                       eQFCC format, PreparedOverlay* prepared);

// `GetFramePicture` for reading, but E_POINTER for a frame that has no picture at all.
HRESULT GetOverlayPicture(IUnknown* frame, FramePicture* picture);

}  // namespace verdiq
