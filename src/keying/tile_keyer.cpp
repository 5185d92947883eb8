#include "keying/tile_keyer.h"

#include <algorithm>

namespace verdiq {
namespace {

// The rows next to a seam that are finished once both tiles are keyed.
int SeamReach(const KeyPlan& plan) {
  const int spill_reach = plan.spill_keys.empty() ? 0 : kSpillReach;
  return std::max(EdgePass::Reach(plan.edges), spill_reach);
}

}  // namespace

TileKeyer::TileKeyer(const KeyPlan& plan, const KeyCanvas& canvas, KeyOutput output, int tiles,
                     Plane seam_colours)
    : plan_(plan),
      canvas_(canvas),
      finisher_(plan, canvas, output),
      tiles_(tiles),
      seam_colours_(seam_colours),
      reach_(SeamReach(plan)) {}

// The two halves take turns, so that a strip is finished while its pixels are still in the cache.
void TileKeyer::KeyTile(int tile, TileScratch& scratch) const {
  const int top = TopOf(tile);
  const int bottom = TopOf(tile + 1);
  BandKeyer keyer(plan_, canvas_.Rows(top, bottom - top), scratch.band, SeamsOf(tile));

  const int first = tile == 0 ? top : top + reach_;
  const int end = tile == tiles_ - 1 ? bottom : bottom - reach_;
  const int strip_rows = MatteFinisher::StripRows(plan_);
  for (int strip = first; strip < end; strip += strip_rows) {
    const int strip_end = std::min(strip + strip_rows, end);
    keyer.KeyUpTo(strip_end + reach_ - top);
    finisher_.Finish(strip, strip_end, scratch.finish);
  }
}

// The rows on either side that neither tile corrected take their weights from the colours that
// both kept, as the other rows did while they were keyed.
void TileKeyer::FinishSeamAbove(int tile, TileScratch& scratch) const {
  const int seam = TopOf(tile);
  if (!plan_.spill_keys.empty()) {
    CorrectSpillFromColours(plan_, ColoursAt(tile), kSpillReach,
                            canvas_.Rows(seam - kSpillReach, 2 * kSpillReach).picture,
                            scratch.band.spill.correction);
  }
  finisher_.Finish(seam - reach_, seam + reach_, scratch.finish);
}

int TileKeyer::TopOf(int tile) const {
  return static_cast<int>(int64_t{canvas_.picture.height} * tile / tiles_);
}

BandSeams TileKeyer::SeamsOf(int tile) const {
  if (plan_.spill_keys.empty()) return {};
  BandSeams seams;
  if (tile > 0) seams.above = ColoursAt(tile).Rows(BandSeams::kKeptRows, BandSeams::kKeptRows);
  if (tile < tiles_ - 1) seams.below = ColoursAt(tile + 1).Rows(0, BandSeams::kKeptRows);
  return seams;
}

// The colours of the rows on both sides of the seam above `tile`, 1 or more.
Plane TileKeyer::ColoursAt(int tile) const {
  return seam_colours_.Rows((tile - 1) * kSeamRows, kSeamRows);
}

}  // namespace verdiq
