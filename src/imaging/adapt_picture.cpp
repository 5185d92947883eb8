#include "imaging/adapt_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pixels/int_math.h"
#include "pixels/picture_view.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "primitives/blend_kernels.h"
#include "primitives/orient.h"

namespace verdiq {
namespace {

// The mean of two bytes is no mean where a sample runs across bytes.
bool HasByteSamples(eQFCC format) {
  return !Is10BitPacked(format) && format != kFccRgb565 && format != kFccRgb555;
}

// Rebuilds the rows of one field of the first plane from those of the other, `kept_field` (0 the
// first in time, 1 the second). The view is in display order whichever way the rows are stored, so
// the field order alone says which rows go. Each rebuilt row needs a row above and below it: the
// top and the bottom row stay.
void FieldAverage(uint8_t* picture, const Q_VID_PROPS& props, int kept_field) {
  const auto view = ViewPicture(props, picture);
  if (!view) return;
  const Plane& displayed = view->planes[0];
  const int bytes = static_cast<int>(PlaneRowBytes(*view, 0));
  // Field 1, the even display rows, comes first unless the order says otherwise.
  const int kept_parity = VidPropsFieldOrder(props) == -1 ? 1 - kept_field : kept_field;

  constexpr int kHalf = kFullLevel / 2;
  for (int y = kept_parity + 1; y + 1 < displayed.height; y += 2) {
    if (HasByteSamples(props.fccType)) {
      const std::array<WeightedRow, 2> rows = {
          {{displayed.Row(y - 1), kHalf}, {displayed.Row(y + 1), kHalf}}};
      BlendKernelsFor().sum_rows(displayed.Row(y), rows, 0, bytes, /*bias=*/kHalf);
    } else {
      std::memcpy(displayed.Row(y), displayed.Row(y - 1), static_cast<size_t>(bytes));
    }
  }
}

Q_VID_PROPS FitInto(const Q_VID_PROPS& current, Q_VID_PROPS requested) {
  if (IsPackedPixelFormat(current.fccType)) {
    requested.nWidth = std::min(requested.nWidth, VidPropsPixelsPerRow(current));
    requested.nHeight = WithSignOf(
        requested.nHeight, std::min(Magnitude(requested.nHeight), Magnitude(current.nHeight)));
  } else {
    // With another size, the chroma planes would be looked for where they are not.
    requested.nWidth = current.nWidth;
    requested.nHeight = current.nHeight;
  }
  requested.nRowBytes = current.nRowBytes;
  if (BitsPerPixel(requested.fccType) != BitsPerPixel(current.fccType)) {
    requested.fccType = current.fccType;
  }
  Q_VID_PROPS fitted = ResolveVidPropsDefaults(requested, current);
  if (!IsRGBPixelFormat(fitted.fccType)) fitted.nHeight = Magnitude(fitted.nHeight);
  return fitted;
}

}  // namespace

PictureAdaptation::PictureAdaptation(const Q_VID_PROPS& current, Q_VID_PROPS requested)
    : current_(WithCompleteLayout(current)), adapted_(current) {
  if (VidPropsFieldOrder(current_) != 0) {
    kept_fields_ = requested.eInterlace & (eQI_DeinterlaceF1 | eQI_DeinterlaceF2);
    if (kept_fields_ != 0) requested.eInterlace = eQI_Progressive;
  }
  if (!IsVideoPropsValid(requested)) return;
  adapted_ = FitInto(current_, requested);
  flips_ = IsRGBPixelFormat(adapted_.fccType) && (adapted_.nHeight < 0) != (current_.nHeight < 0);
}

int32_t PictureAdaptation::Extent() const {
  const int32_t fields = kept_fields_ != 0 ? PictureExtent(current_) : -1;
  const int32_t rows = flips_ ? PictureExtent(adapted_) : -1;
  if (fields == 0 || rows == 0) return 0;
  return std::max({fields, rows, 0});
}

void PictureAdaptation::Apply(uint8_t* picture) const {
  if (kept_fields_ & eQI_DeinterlaceF1) FieldAverage(picture, current_, 0);
  if (kept_fields_ & eQI_DeinterlaceF2) FieldAverage(picture, current_, 1);
  if (const auto view = ViewPicture(adapted_, picture); view && flips_) {
    MirrorTopBottom(view->planes[0], static_cast<int>(PlaneRowBytes(*view, 0)));
  }
}

}  // namespace verdiq
