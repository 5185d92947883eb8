// The first half of keying: from a band's colours to its clamped matte, and spill suppression.
#pragma once

#include <cstdint>
#include <vector>

#include "keying/key_canvas.h"
#include "keying/key_plan.h"
#include "keying/spill_suppressor.h"
#include "primitives/scratch_plane.h"

namespace verdiq {

// Where a band of neighbouring rows meets others that are keyed at the same time. A row's spill
// weight spreads `kSpillReach` rows across such a seam, so the band leaves that many rows next to
// it uncorrected, and keeps the colours of twice as many, in the key's model, for the seam's
// correction (`CorrectSpillFromColours`).
struct BandSeams {
  Plane above;  // Receives the colours of the band's first rows. Without data, no seam is there.
  Plane below;  // Receives those of its last rows.

  static constexpr int kKeptRows = 2 * kSpillReach;
};

// Works down the band, and takes each row through all keys while it is in the nearest cache.
class BandKeyer {
 public:
  struct Scratch {
    std::vector<uint8_t> rgb32;
    ScratchPlane colours, reverse_matte;
    SpillSuppressor::Scratch spill;
  };

  // With spill keys, a band with seams must have `BandSeams::kKeptRows` rows at least.
  BandKeyer(const KeyPlan& plan, const KeyCanvas& band, Scratch& scratch,
            const BandSeams& seams = {});

  // Goes on until at least the first `rows` rows, or all, have their `keyed` matte and their final
  // colours, but for the rows next to a seam, which are corrected with it. It does not look at
  // those rows again.
  void KeyUpTo(int rows);

 private:
  void MeasureUpTo(int rows);
  const uint8_t* ModelColours(int y);
  void MakeMatteRow(const uint8_t* colours, uint8_t* matte) const;
  void KeepForSeams(const uint8_t* colours, int y) const;

  const KeyPlan& plan_;
  const KeyCanvas band_;
  const BandSeams seams_;
  Scratch& scratch_;
  uint8_t* const colours_;
  uint8_t* const reverse_matte_;
  SpillSuppressor spill_;
  int rows_measured_ = 0;
  int rows_corrected_;
  const int corrected_end_;
};

}  // namespace verdiq
