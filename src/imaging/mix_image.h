// The mixers, which draw a packed overlay into a target of the same size that it does not overlap.
// An opacity above 1 counts as 1; one of 0 or less, or NaN, changes nothing. After a failure the
// target is as it was.
#pragma once

#include "pixels/picture_view.h"

namespace verdiq {

// A premultiplied ARGB32 overlay "over" an ARGB32, RGB32, YUY2, UYVY or HDYC target. Any other gets
// what converting to it would: E_FAIL for v210, else `kNoConverter`.
HRESULT MixImage_PARGB(const PictureView& target, const ConstPictureView& overlay, double opacity);

// The same overlay over an RGB24 target, with the opacity in 128ths.
void MixImage(const PictureView& target, const ConstPictureView& overlay, double opacity);

// Whether `MixImageConst` serves the format: RGB24, RGB32, ARGB32 and packed 4:2:2.
bool HasConstMixer(eQFCC format);

// An overlay of the target's format at one opacity, in 128ths.
void MixImageConst(const PictureView& target, const ConstPictureView& overlay, double opacity);

struct OverlayMask {
  ConstPlane bytes;  // Empty for no mask.
  // Whether a 4:2:2 overlay is premultiplied by it. An RGB32 overlay always counts as that.
  bool premultiplied = false;
};

// Whether `MixImage_Mask8` serves the format: RGB32, ARGB32, YUY2, UYVY and HDYC.
bool HasMask8Mixer(eQFCC format);

// An overlay of the target's format through a mask, or at one opacity without one. An ARGB32
// overlay goes by its own alpha instead.
void MixImage_Mask8(const PictureView& target, const ConstPictureView& overlay,
                    const OverlayMask& mask, double opacity);

}  // namespace verdiq
