// Takes the screen's tint out of a band's colours, a few rows at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "keying/key_plan.h"
#include "pixels/picture_view.h"
#include "primitives/resize.h"
#include "primitives/scratch_plane.h"

namespace verdiq {

// Each spill key weighs the pixels by their distance from its colour. The weights are dilated twice
// and halved to one for each pair, and steer a correction of the picture as YUY2.
//
// The rows are corrected in place, while a row's weights depend on the uncorrected colours of its
// neighbours. So rows are weighed ahead, and a window of weights slides down the band.
class SpillSuppressor {
 public:
  static constexpr int kStripRows = 8;
  static constexpr int kReach = 2;  // One row for each dilation.

  struct Scratch {
    std::array<ScratchPlane, kMaxKeys> windows;
    ScratchPlane dilated_once, dilated_twice, pair_weights;
    Resizer resizer;
    std::vector<uint8_t> yuy2;
  };

  SpillSuppressor(const KeyPlan& plan, int width, Scratch& scratch);

  // Takes the band's next row, in the key's colour model.
  void Weigh(const uint8_t* colours);

  // Corrects the band's next `kStripRows` rows, or its last ones. They and the `kReach` rows after
  // them, as far as the band goes, must have been weighed, and no more.
  void Correct(const PictureView& strip);

 private:
  ConstPlane PairWeights(ConstPlane window, int strip_rows);
  void SlideWindows(int strip_rows);

  const KeyPlan& plan_;
  Scratch& scratch_;
  std::array<Plane, kMaxKeys> windows_;
  int rows_weighed_ = 0;  // The rows of each window that are in use.
  int rows_above_ = 0;    // Those of them that belong to corrected rows.
};

}  // namespace verdiq
