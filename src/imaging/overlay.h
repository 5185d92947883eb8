// Drawing one picture on another. The caller has made sure that each picture's bytes hold what its
// props describe. After a failure the target is as it was.
#pragma once

#include <cstdint>

#include "imaging/mix_image.h"
#include "pixels/picture_geometry.h"

namespace verdiq {

struct OverlayJob {
  uint8_t* target = nullptr;
  Q_VID_PROPS target_props = {};
  const uint8_t* overlay = nullptr;
  Q_VID_PROPS overlay_props = {};
  RECT covered = {};  // In the target; see `OverlayRectangle`.
  double opacity = 1.0;
};

// An ARGB32 overlay is premultiplied and goes "over" the target. Any other is converted to the
// target's format and mixed at one opacity, or gets `kCannotMix`. An overlay that misses the target
// answers S_FALSE, but S_OK when it is ARGB32 and the target is not RGB24.
HRESULT OverlayPicture(const OverlayJob& job);

// An overlay that has the target's format already, through a mask of its size as displayed, and
// into one `field` or both. E_INVALIDARG for a format that `HasMask8Mixer` refuses.
HRESULT PrepareMask8Mix(const OverlayJob& job, OverlayMask mask, int field);

}  // namespace verdiq
