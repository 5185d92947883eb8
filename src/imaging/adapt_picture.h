// Bringing a picture as close to requested props as it can come within its own memory.
#pragma once

#include <cstdint>

#include "verdiq/frame_records.h"

namespace verdiq {

class PictureAdaptation {
 public:
  // `current` must be valid. Where `requested` is not, the props stay as they are.
  PictureAdaptation(const Q_VID_PROPS& current, Q_VID_PROPS requested);

  // What describes the picture afterwards.
  const Q_VID_PROPS& props() const { return adapted_; }

  // Whether `Apply` has bytes to change, not new props alone.
  bool ChangesPicture() const { return kept_fields_ != 0 || flips_; }

  // How many of the picture's bytes `Apply` needs; 0 when it changes none, or when the props that
  // it works by describe no whole picture.
  int32_t Extent() const;

  // Deinterlaces the picture and turns its row order, as requested.
  void Apply(uint8_t* picture) const;

 private:
  const Q_VID_PROPS current_;
  Q_VID_PROPS adapted_;
  int32_t kept_fields_ = 0;  // eQI_DeinterlaceF1 and eQI_DeinterlaceF2 bits.
  bool flips_ = false;
};

}  // namespace verdiq
