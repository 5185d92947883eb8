// Takes a picture through both halves of keying in tiles of neighbouring rows.
#pragma once

#include "keying/band_keyer.h"
#include "keying/key_canvas.h"
#include "keying/key_plan.h"
#include "keying/matte_finisher.h"

namespace verdiq {

// One thread's working memory.
struct TileScratch {
  BandKeyer::Scratch band;
  MatteFinisher::Scratch finish;
};

// Tiles can be keyed in any order, and at the same time. The edge pass looks across the seam
// between two tiles, so the rows within its reach of a seam are left until both are keyed.
class TileKeyer {
 public:
  // Of several tiles, each must have a strip's rows at least. Spill weights stop at a seam.
  TileKeyer(const KeyPlan& plan, const KeyCanvas& canvas, KeyOutput output, int tiles);

  void KeyTile(int tile, TileScratch& scratch) const;
  void FinishSeamAbove(int tile, TileScratch& scratch) const;

 private:
  int TopOf(int tile) const;

  const KeyPlan& plan_;
  const KeyCanvas canvas_;
  const MatteFinisher finisher_;
  const int tiles_;
  const int reach_;
};

}  // namespace verdiq
