/*
 * Takes rows of the keyed matte through the edge pass and the inversion, then writes each to the
 * separate matte, the picture or both. Finish works on one strip, with its own scratch, and hands
 * its rows to DeliverRow.
 */
#include "keying/matte_finisher.h"

#include <algorithm>

#include "primitives/alpha_kernels.h"
#include "primitives/matte_kernels.h"

namespace verdiq {

MatteFinisher::MatteFinisher(const KeyPlan& plan, const KeyCanvas& canvas, KeyOutput output)
    : plan_(plan), canvas_(canvas), output_(output) {}

HRESULT MatteFinisher::CheckSize(const KeyPlan& plan, const KeyCanvas& canvas, int fields) {
  // Fields are filtered apart, so a field's height counts: 1080 rows in two fields give 540.
  const int least = std::min(canvas.picture.width, canvas.picture.height / fields);
  return plan.edges > 0 && least < kMinEdgePassSize ? kTooSmallForEdgePass : S_OK;
}

// The edge pass also filters the rows within its reach of a strip. With a long reach the strips
// grow, which bounds both that extra work and the scratch of all threads together.
int MatteFinisher::StripRows(const KeyPlan& plan) {
  constexpr int kCachedRows = 32;
  // The rows filtered beyond a strip, a reach above and a reach below, stay within half its
  // height: a reach of 10 gives 40 rows and at most 20 extra.
  return std::max(kCachedRows, 4 * EdgePass::Reach(plan.edges));
}

void MatteFinisher::Finish(int top, int bottom, Scratch& scratch) const {
  const int rows = std::min(bottom, canvas_.picture.height) - top;
  if (rows <= 0) return;

  Plane matte = canvas_.keyed.Rows(top, rows);
  if (plan_.edges > 0) {
    matte = scratch.softened.Shape(matte.width, rows);
    // The result goes to scratch because neighbouring strips still read these keyed rows
    // unsoftened.
    EdgePass(plan_.edges, canvas_.keyed, scratch.edge_pass).Run(top, matte);
  }
  for (int y = 0; y < rows; ++y) {
    // Without an edge pass this inverts the canvas's keyed rows in place, so a strip must be
    // finished only once.
    if (plan_.invert_matte) MatteKernelsFor().invert(matte.Row(y), matte.width);
    DeliverRow(matte.Row(y), top + y);
  }
}

void MatteFinisher::DeliverRow(const uint8_t* matte, int y) const {
  const PictureView& picture = canvas_.picture;
  // Comes before the format test, so that a picture without four-byte pixels still yields its
  // matte.
  if (canvas_.finished.data) std::copy_n(matte, picture.width, canvas_.finished.Row(y));
  if (!canvas_.HasFourBytePixels()) return;
  if (output_ == KeyOutput::kPremultiplied) {
    AlphaKernelsFor().merge_premultiply(matte, picture.planes[0].Row(y), picture.width);
  } else if (output_ == KeyOutput::kMerged || picture.format == eQFCC_ARGB32) {
    AlphaKernelsFor().merge(matte, picture.planes[0].Row(y), picture.width);
  }
}

}  // namespace verdiq
