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

// Tiles can be keyed in any order, and at the same time. The edge pass and the spill weights look
// across the seam between two tiles, so the rows within their reach of a seam are left until both
// are keyed. Every number of tiles gives the same bytes.
class TileKeyer {
 public:
  // Of several tiles, each must have a strip's rows at least. With spill keys, `seam_colours` holds
  // `kSeamRows` rows of four bytes for each seam.
  TileKeyer(const KeyPlan& plan, const KeyCanvas& canvas, KeyOutput output, int tiles,
            Plane seam_colours = {});

  static constexpr int kSeamRows = 2 * BandSeams::kKeptRows;

  void KeyTile(int tile, TileScratch& scratch) const;
  void FinishSeamAbove(int tile, TileScratch& scratch) const;

 private:
  int TopOf(int tile) const;
  BandSeams SeamsOf(int tile) const;
  Plane ColoursAt(int seam) const;

  const KeyPlan& plan_;
  const KeyCanvas canvas_;
  const MatteFinisher finisher_;
  const int tiles_;
  const Plane seam_colours_;
  const int reach_;
};

}  // namespace verdiq
