#include "keying/tile_keyer.h"

#include <algorithm>

namespace verdiq {

TileKeyer::TileKeyer(const KeyPlan& plan, const KeyCanvas& canvas, KeyOutput output, int tiles)
    : plan_(plan),
      canvas_(canvas),
      finisher_(plan, canvas, output),
      tiles_(tiles),
      reach_(EdgePass::Reach(plan.edges)) {}

// The two halves take turns, so that a strip is finished while its pixels are still in the cache.
void TileKeyer::KeyTile(int tile, TileScratch& scratch) const {
  const int top = TopOf(tile);
  const int bottom = TopOf(tile + 1);
  BandKeyer keyer(plan_, canvas_.Rows(top, bottom - top), scratch.band);

  const int first = tile == 0 ? top : top + reach_;
  const int end = tile == tiles_ - 1 ? bottom : bottom - reach_;
  const int strip_rows = MatteFinisher::StripRows(plan_);
  for (int strip = first; strip < end; strip += strip_rows) {
    const int strip_end = std::min(strip + strip_rows, end);
    keyer.KeyUpTo(strip_end + reach_ - top);
    finisher_.Finish(strip, strip_end, scratch.finish);
  }
}

void TileKeyer::FinishSeamAbove(int tile, TileScratch& scratch) const {
  finisher_.Finish(TopOf(tile) - reach_, TopOf(tile) + reach_, scratch.finish);
}

int TileKeyer::TopOf(int tile) const {
  return static_cast<int>(int64_t{canvas_.picture.height} * tile / tiles_);
}

}  // namespace verdiq
