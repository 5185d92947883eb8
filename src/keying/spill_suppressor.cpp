#include "keying/spill_suppressor.h"

#include <algorithm>

#include "pixels/convert_view.h"
#include "primitives/filter3x3_kernels.h"
#include "primitives/matte_kernels.h"

namespace verdiq {
namespace {

Plane Dilated(ConstPlane weights, ScratchPlane& memory) {
  const Plane dilated = memory.Shape(weights.width, weights.height);
  CopyBorder(weights, dilated);
  Filter3x3KernelsFor().dilate(weights, dilated);
  return dilated;
}

// The weights are dilated as if they were the whole picture. Where they end before the picture
// does, that spoils only the `kSpillReach` outermost rows, which are not those asked for.
ConstPlane PairWeights(ConstPlane weights, int rows_above, int rows,
                       SpillCorrectionScratch& scratch) {
  if (weights.width < 2) return {};
  const Plane dilated =
      Dilated(Dilated(weights, scratch.dilated_once), scratch.dilated_twice).Rows(rows_above, rows);
  const Plane halved = scratch.pair_weights.Shape(dilated.width / 2, rows);
  if (dilated.width % 2 != 0) {
    scratch.resizer.Resize(dilated, halved, 1, Interpolation::kLinear);
    return halved;
  }
  // By exactly one half, a linear resize is the mean of each pair.
  const MatteKernels& kernels = MatteKernelsFor();
  for (int y = 0; y < rows; ++y) kernels.halve(dilated.Row(y), halved.Row(y), halved.width);
  return halved;
}

}  // namespace

void WeighSpill(const KeyPlan& plan, size_t k, const uint8_t* colours, uint8_t* weights,
                int width) {
  const MatteKernels& kernels = MatteKernelsFor();
  std::fill_n(weights, width, 255);
  kernels.key(colours, plan.spill_keys[k].range, 0, weights, width);
  if (plan.invert_spill_weights) kernels.invert(weights, width);
}

// The lone last pixel of an odd width has no weight, and only makes the round trip.
void CorrectSpill(const KeyPlan& plan, const SpillWeightsOf& weights_of, int rows_above,
                  const PictureView& rows, SpillCorrectionScratch& scratch) {
  const PictureView yuy2 = LayOutPicture(eQFCC_YUY2, rows.width, rows.height, scratch.yuy2);
  ConvertView(rows, yuy2);
  for (size_t k = 0; k < plan.spill_keys.size(); ++k) {
    const ConstPlane pairs = PairWeights(weights_of(k), rows_above, rows.height, scratch);
    for (int y = 0; y < pairs.height; ++y) {
      plan.correct_spill(pairs.Row(y), plan.spill_keys[k].cancel, yuy2.planes[0].Row(y),
                         pairs.width);
    }
  }
  ConvertView(yuy2, rows);
}

void CorrectSpillFromColours(const KeyPlan& plan, ConstPlane colours, int rows_above,
                             const PictureView& rows, SpillCorrectionScratch& scratch) {
  // The second dilation takes the weights' place once the first has read them.
  const auto weights_of = [&](size_t k) {
    const Plane weights = scratch.dilated_twice.Shape(colours.width, colours.height);
    for (int y = 0; y < colours.height; ++y) {
      WeighSpill(plan, k, colours.Row(y), weights.Row(y), colours.width);
    }
    return ConstPlane(weights);
  };
  CorrectSpill(plan, weights_of, rows_above, rows, scratch);
}

SpillSuppressor::SpillSuppressor(const KeyPlan& plan, int width, Scratch& scratch, int rows_above)
    : plan_(plan), scratch_(scratch), rows_above_(rows_above) {
  for (size_t k = 0; k < plan.spill_keys.size(); ++k) {
    windows_[k] = scratch.windows[k].Shape(width, kStripRows + 2 * kReach);
  }
}

void SpillSuppressor::Weigh(const uint8_t* colours) {
  for (size_t k = 0; k < plan_.spill_keys.size(); ++k) {
    WeighSpill(plan_, k, colours, windows_[k].Row(rows_weighed_), windows_[k].width);
  }
  ++rows_weighed_;
}

void SpillSuppressor::Correct(const PictureView& strip) {
  const auto weighed = [&](size_t k) { return ConstPlane(windows_[k].Rows(0, rows_weighed_)); };
  CorrectSpill(plan_, weighed, rows_above_, strip, scratch_.correction);
  SlideWindows(strip.height);
}

void SpillSuppressor::SlideWindows(int strip_rows) {
  const int done = rows_above_ + strip_rows - kReach;
  if (done <= 0) return;  // Only the last strip can be this short.
  rows_above_ = kReach;
  rows_weighed_ -= done;
  for (size_t k = 0; k < plan_.spill_keys.size(); ++k) {
    const Plane& window = windows_[k];
    for (int y = 0; y < rows_weighed_; ++y) {
      std::copy_n(window.Row(done + y), window.width, window.Row(y));
    }
  }
}

}  // namespace verdiq
