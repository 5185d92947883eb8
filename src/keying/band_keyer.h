// The first half of keying: from a band's colours to its clamped matte, and spill suppression.
#pragma once

#include <cstdint>
#include <vector>

#include "keying/key_canvas.h"
#include "keying/key_plan.h"
#include "keying/spill_suppressor.h"
#include "primitives/scratch_plane.h"

namespace verdiq {

// Works down the band, and takes each row through all keys while it is in the nearest cache.
class BandKeyer {
 public:
  struct Scratch {
    std::vector<uint8_t> rgb32;
    ScratchPlane colours, reverse_matte;
    SpillSuppressor::Scratch spill;
  };

  BandKeyer(const KeyPlan& plan, const KeyCanvas& band, Scratch& scratch);

  // Goes on until at least the first `rows` rows, or all, have their `keyed` matte and their final
  // colours, or their spill colours where the band has a plane for them. It does not look at
  // those rows again.
  void KeyUpTo(int rows);

 private:
  void MeasureUpTo(int rows);
  const uint8_t* ModelColours(int y);
  void MakeMatteRow(const uint8_t* colours, uint8_t* matte) const;

  const KeyPlan& plan_;
  const KeyCanvas band_;
  Scratch& scratch_;
  uint8_t* const colours_;
  uint8_t* const reverse_matte_;
  SpillSuppressor spill_;
  int rows_measured_ = 0;
  int rows_corrected_ = 0;
};

}  // namespace verdiq
