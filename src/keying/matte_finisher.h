// The second half of keying: edge pass and inversion, and the matte's way into the picture.
#pragma once

#include "keying/edge_pass.h"
#include "keying/key_canvas.h"
#include "keying/key_plan.h"
#include "primitives/scratch_plane.h"

namespace verdiq {

// What becomes of a picture with four-byte pixels. Other pictures have no place for a matte.
enum class KeyOutput {
  kAlphaIfAny,     // ARGB32 takes the matte as its alpha, and RGB32 keeps its fourth bytes.
  kMerged,         // Both take it.
  kPremultiplied,  // Both take it, and their colours are multiplied by it.
};

// Finishes a picture or a field in strips that fit the cache. Strips only read the keyed matte
// outside their own rows, so they can be finished in any order, and at the same time.
class MatteFinisher {
 public:
  struct Scratch {
    ScratchPlane softened;
    EdgePass::Scratch edge_pass;
  };

  MatteFinisher(const KeyPlan& plan, const KeyCanvas& canvas, KeyOutput output);

  // kTooSmallForEdgePass when a field of the canvas cannot be finished as planned.
  static HRESULT CheckSize(const KeyPlan& plan, const KeyCanvas& canvas, int fields);

  // How many rows to finish at a time.
  static int StripRows(const KeyPlan& plan);

  // Finishes the rows from `top` to before `bottom`, if any. They and the rows within the edge
  // pass's reach must have been keyed.
  void Finish(int top, int bottom, Scratch& scratch) const;

 private:
  void DeliverRow(const uint8_t* matte, int y) const;

  const KeyPlan& plan_;
  const KeyCanvas canvas_;
  const KeyOutput output_;
};

}  // namespace verdiq
