/*
 * Makes the matte of one band of a picture row by row and, where the plan has spill keys, corrects
 * the colours in strips that follow behind. Measuring a row fetches it, writes its matte and
 * weighs its spill, and has to happen before that row is corrected, because the keys judge the
 * original colours. Two counters record how far each stage has come, so callers can ask for rows
 * bit by bit. Original colours near a seam are also copied out as they are measured.
 */
#include "keying/band_keyer.h"

#include <algorithm>
#include <span>

#include "pixels/convert_view.h"
#include "primitives/matte_kernels.h"

namespace verdiq {
namespace {

// A pixel is as transparent as the most transparent key makes it.
void CombineKeys(std::span<const MatteKey> keys, const uint8_t* colours, uint8_t* matte,
                 int width) {
  const MatteKernels& kernels = MatteKernelsFor();
  // Every combination starts from 255, so a row without normal keys stays at that value until the
  // reverse keys and the limits are applied.
  std::fill_n(matte, width, 255);
  for (const MatteKey& key : keys) kernels.key(colours, key.range, key.floor, matte, width);
}

}  // namespace

// The rows left to a seam are weighed all the same, as the rows next to them need their weights.
BandKeyer::BandKeyer(const KeyPlan& plan, const KeyCanvas& band, Scratch& scratch,
                     const BandSeams& seams)
    : plan_(plan),
      band_(band),
      seams_(seams),
      scratch_(scratch),
      colours_(scratch.colours.Shape(band.picture.width, 1, 4).data),
      reverse_matte_(scratch.reverse_matte.Shape(band.picture.width, 1).data),
      spill_(plan, band.picture.width, scratch.spill, seams.above.data ? kSpillReach : 0),
      rows_corrected_(seams.above.data ? kSpillReach : 0),
      corrected_end_(band.picture.height - (seams.below.data ? kSpillReach : 0)) {}

void BandKeyer::KeyUpTo(int rows) {
  if (plan_.spill_keys.empty()) return MeasureUpTo(rows);
  while (rows_corrected_ < std::min(rows, corrected_end_)) {
    // Strips are corrected whole, so this may go past the rows asked for, but not past the rows
    // left to a seam below.
    const int strip_rows = std::min(SpillSuppressor::kStripRows, corrected_end_ - rows_corrected_);
    // Correcting a strip needs the weights of `kReach` rows beneath it. At the end of the band
    // there are fewer, and measuring stops at the last row.
    MeasureUpTo(rows_corrected_ + strip_rows + SpillSuppressor::kReach);
    spill_.Correct(band_.Rows(rows_corrected_, strip_rows).picture);
    rows_corrected_ += strip_rows;
  }
  // The rows that a seam above leaves may be asked for before any is corrected.
  MeasureUpTo(rows);
}

void BandKeyer::MeasureUpTo(int rows) {
  // The counter outlives the call, so no row is measured twice, and asking for fewer rows than
  // before does nothing.
  for (; rows_measured_ < std::min(rows, band_.picture.height); ++rows_measured_) {
    band_.FetchRow(rows_measured_);
    const uint8_t* colours = ModelColours(rows_measured_);
    MakeMatteRow(colours, band_.keyed.Row(rows_measured_));
    if (plan_.spill_keys.empty()) continue;
    spill_.Weigh(colours);
    KeepForSeams(colours, rows_measured_);
  }
}

void BandKeyer::KeepForSeams(const uint8_t* colours, int y) const {
  const int bytes = 4 * band_.picture.width;
  if (seams_.above.data && y < seams_.above.height) {
    std::copy_n(colours, bytes, seams_.above.Row(y));
  }
  // The seam below takes the last rows: in a band of 100 rows with a seam of 4, row 96 becomes its
  // row 0. Earlier rows give a negative number and are skipped.
  const int below = y - (band_.picture.height - seams_.below.height);
  if (seams_.below.data && below >= 0) std::copy_n(colours, bytes, seams_.below.Row(below));
}

// Row `y` as four-byte pixels in the key's colour model.
const uint8_t* BandKeyer::ModelColours(int y) {
  const int width = band_.picture.width;
  const uint8_t* pixels = band_.picture.planes[0].Row(y);
  if (!band_.HasFourBytePixels()) {
    const PictureView rgb32 = LayOutPicture(eQFCC_RGB32, width, 1, scratch_.rgb32);
    ConvertView(band_.Rows(y, 1).picture, rgb32);
    pixels = rgb32.planes[0].data;
  }
  // The result may point into the picture itself or into scratch that the next row overwrites, so
  // it must be used before the next call and before the row is corrected.
  if (!plan_.to_model) return pixels;
  plan_.to_model(pixels, colours_, width);
  return colours_;
}

void BandKeyer::MakeMatteRow(const uint8_t* colours, uint8_t* matte) const {
  const MatteKernels& kernels = MatteKernelsFor();
  const int width = band_.picture.width;
  CombineKeys(plan_.normal_keys, colours, matte, width);
  if (!plan_.reverse_keys.empty()) {
    CombineKeys(plan_.reverse_keys, colours, reverse_matte_, width);
    kernels.add_inverted(reverse_matte_, matte, width);
  }
  // The limits come last, so they hold for the normal and reverse keys together.
  kernels.clamp(plan_.min_transparent, plan_.max_transparent, matte, width);
}

}  // namespace verdiq
