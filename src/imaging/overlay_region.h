// Where an overlay meets its target. All of it is in rows as displayed, so an overlay is upright
// and in its place whichever way the two pictures are stored and however it is clipped.
#pragma once

#include <cstdint>
#include <vector>

#include "pixels/picture_geometry.h"
#include "pixels/picture_view.h"

namespace verdiq {

// What an overlay of these props covers with its top left corner at x, y. Saturates.
RECT OverlayRectangle(int32_t x, int32_t y, const Q_VID_PROPS& overlay);

// The pixels of two pictures that are mixed with each other. Each picture is cut by its own rules
// (whole 4:2:2 pairs, whole pairs of interlaced rows), and the two cuts meet at their top left.
class OverlayRegion {
 public:
  OverlayRegion(const Q_VID_PROPS& target, const Q_VID_PROPS& overlay, const RECT& covered,
                int field = kNoField);

  bool IsEmpty() const { return width() == 0 || height() == 0; }
  int width() const { return target_.width; }
  int height() const { return target_.height; }

  // The region in packed pictures, and in a mask of the overlay's size. It must not be empty.
  PictureView InTarget(const PictureView& target) const;
  ConstPictureView InOverlay(const ConstPictureView& overlay) const;
  ConstPlane InMask(const ConstPlane& mask) const;

 private:
  CutArea target_;
  CutArea overlay_;
};

// `overlay`, or its copy in `memory` where it shares bytes with `target`: a frame may be drawn on
// itself or on a cut of itself, and must not read what it has just written.
ConstPictureView ApartFrom(const PictureView& target, const ConstPictureView& overlay,
                           std::vector<uint8_t>& memory);

}  // namespace verdiq
