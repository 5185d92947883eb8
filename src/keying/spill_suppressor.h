// Takes the screen's tint out of a band's colours, a few rows at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "keying/key_plan.h"
#include "pixels/picture_view.h"
#include "primitives/resize.h"
#include "primitives/scratch_plane.h"

namespace verdiq {

// How far a pixel's spill weight spreads: one row and column for each of two dilations.
inline constexpr int kSpillReach = 2;

// What a correction of rows needs besides their weights.
struct SpillCorrectionScratch {
  ScratchPlane dilated_once, dilated_twice, pair_weights;
  Resizer resizer;
  std::vector<uint8_t> yuy2;
};

// Writes the weight of each of a row's pixels for spill key `k`, from the row in the key's colour
// model: 255 at the key's colour unless the plan keeps them plain.
void WeighSpill(const KeyPlan& plan, size_t k, const uint8_t* colours, uint8_t* weights, int width);

// Spill key k's weights of some rows, which stay valid until the next call.
using SpillWeightsOf = std::function<ConstPlane(size_t k)>;

// Corrects `rows` of a picture in place. For each spill key in turn, `weights_of` gives its weights
// of those rows, from its row `rows_above` on, and of the `kSpillReach` rows on either side as far
// as the picture goes. The weights are dilated twice and halved to one for each pair, and steer a
// correction of the rows as YUY2.
void CorrectSpill(const KeyPlan& plan, const SpillWeightsOf& weights_of, int rows_above,
                  const PictureView& rows, SpillCorrectionScratch& scratch);

// The same, with the weights from the rows in the key's colour model.
void CorrectSpillFromColours(const KeyPlan& plan, ConstPlane colours, int rows_above,
                             const PictureView& rows, SpillCorrectionScratch& scratch);

// The rows of a band are corrected in place, while a row's weights depend on the uncorrected
// colours of its neighbours. So rows are weighed ahead, and a window of weights slides down the
// band.
class SpillSuppressor {
 public:
  static constexpr int kStripRows = 8;
  static constexpr int kReach = kSpillReach;

  struct Scratch {
    std::array<ScratchPlane, kMaxKeys> windows;
    SpillCorrectionScratch correction;
  };

  // The first `rows_above` rows of the band, 0 or `kReach`, are weighed but not corrected.
  SpillSuppressor(const KeyPlan& plan, int width, Scratch& scratch, int rows_above = 0);

  // Takes the band's next row, in the key's colour model.
  void Weigh(const uint8_t* colours);

  // Corrects the band's next `kStripRows` rows, or fewer. They and the `kReach` rows after them,
  // as far as the band goes, must have been weighed, and no more.
  void Correct(const PictureView& strip);

 private:
  void SlideWindows(int strip_rows);

  const KeyPlan& plan_;
  Scratch& scratch_;
  std::array<Plane, kMaxKeys> windows_;
  int rows_weighed_ = 0;  // The rows of each window that are in use.
  int rows_above_;        // Those of them that lie above the rows to correct.
};

}  // namespace verdiq
