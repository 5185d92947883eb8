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

}  // namespace

SpillSuppressor::SpillSuppressor(const KeyPlan& plan, int width, Scratch& scratch)
    : plan_(plan), scratch_(scratch) {
  for (size_t k = 0; k < plan.spill_keys.size(); ++k) {
    windows_[k] = scratch.windows[k].Shape(width, kStripRows + 2 * kReach);
  }
}

void SpillSuppressor::Weigh(const uint8_t* colours) {
  const MatteKernels& kernels = MatteKernelsFor();
  for (size_t k = 0; k < plan_.spill_keys.size(); ++k) {
    uint8_t* weights = windows_[k].Row(rows_weighed_);
    const int width = windows_[k].width;
    std::fill_n(weights, width, 255);
    kernels.key(colours, plan_.spill_keys[k].range, 0, weights, width);
    if (plan_.invert_spill_weights) kernels.invert(weights, width);
  }
  ++rows_weighed_;
}

// The lone last pixel of an odd width has no weight, and only makes the round trip.
void SpillSuppressor::Correct(const PictureView& strip) {
  const PictureView yuy2 = LayOutPicture(eQFCC_YUY2, strip.width, strip.height, scratch_.yuy2);
  ConvertView(strip, yuy2);
  for (size_t k = 0; k < plan_.spill_keys.size(); ++k) {
    const ConstPlane weights = PairWeights(windows_[k].Rows(0, rows_weighed_), strip.height);
    for (int y = 0; y < weights.height; ++y) {
      plan_.correct_spill(weights.Row(y), plan_.spill_keys[k].cancel, yuy2.planes[0].Row(y),
                          weights.width);
    }
  }
  ConvertView(yuy2, strip);
  SlideWindows(strip.height);
}

// The window is dilated as if it were the whole band. Where it ends before the band does, that
// spoils only the `kReach` outermost rows, which are not the strip's.
ConstPlane SpillSuppressor::PairWeights(ConstPlane window, int strip_rows) {
  if (window.width < 2) return {};
  const Plane weights = Dilated(Dilated(window, scratch_.dilated_once), scratch_.dilated_twice)
                            .Rows(rows_above_, strip_rows);
  const Plane halved = scratch_.pair_weights.Shape(weights.width / 2, strip_rows);
  if (weights.width % 2 != 0) {
    scratch_.resizer.Resize(weights, halved, 1, Interpolation::kLinear);
    return halved;
  }
  // By exactly one half, a linear resize is the mean of each pair.
  const MatteKernels& kernels = MatteKernelsFor();
  for (int y = 0; y < strip_rows; ++y) kernels.halve(weights.Row(y), halved.Row(y), halved.width);
  return halved;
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
