/*
 * Finds the pixels that an overlay and its target have in common, and cuts both pictures and a
 * mask to them. The constructor settles the two areas once, and the cutting methods then only move
 * the start of a plane and change its stride and size, copying no pixels. A separate step copies
 * the overlay where its bytes and the target's overlap.
 */
#include "imaging/overlay_region.h"

#include <algorithm>

#include "pixels/convert_view.h"
#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

int32_t AtMostLargest(int64_t value) { return static_cast<int32_t>(std::min(value, kLargestSize)); }

// How much of the overlay lies before the target's edge.
int32_t Overhang(int32_t position) { return position < 0 ? Magnitude(position) : 0; }

template <typename Byte>
BasicPlane<Byte> Select(const BasicPlane<Byte>& plane, const CutArea& area, int64_t skipped_bytes) {
  // Multiplying the stride by the row step makes one field look like a plane of its own: a step of
  // 2 visits every other row.
  return {plane.Row(area.top) + skipped_bytes, plane.stride * area.row_step, area.width,
          area.height};
}

template <typename Byte>
BasicPictureView<Byte> Select(const BasicPictureView<Byte>& view, const CutArea& area) {
  return {view.format,
          area.width,
          area.height,
          view.matrix,
          {Select(view.planes[0], area, UsedRowBytes(view.format, area.left))}};
}

struct AddressRange {
  int64_t begin;
  int64_t end;
};

// The first displayed row may have the highest address, so the ends are sorted. Gaps between rows
// count as part of the range, so two cuts side by side in one frame are taken to overlap and cost
// a copy.
AddressRange AddressesOf(const ConstPictureView& view) {
  const int64_t top = ToAddress(view.planes[0].Row(0));
  const int64_t bottom = ToAddress(view.planes[0].Row(view.height - 1));
  return {std::min(top, bottom), std::max(top, bottom) + UsedRowBytes(view.format, view.width)};
}

}  // namespace

RECT OverlayRectangle(int32_t x, int32_t y, const Q_VID_PROPS& overlay) {
  const Q_VID_PROPS complete = NormalizedVidProps(overlay);
  // The sums are made in 64 bits, where a large x plus a width cannot wrap, and are limited before
  // they are narrowed.
  return {x, y, AtMostLargest(int64_t{x} + std::max(complete.nWidth, 0)),
          AtMostLargest(int64_t{y} + Magnitude(complete.nHeight))};
}

OverlayRegion::OverlayRegion(const Q_VID_PROPS& target, const Q_VID_PROPS& overlay,
                             const RECT& covered, int field)
    : target_(LocateCut(target, covered, field)),
      overlay_(LocateCut(
          overlay, {Overhang(covered.left), Overhang(covered.top), INT32_MAX, INT32_MAX}, field)) {
  // The two cuts may be rounded differently, and the mixers need equal sizes, so both take the
  // smaller. With a left edge of -10 the overlay is cut from its column 10, and has that much less
  // to offer.
  target_.width = overlay_.width = std::min(target_.width, overlay_.width);
  target_.height = overlay_.height = std::min(target_.height, overlay_.height);
}

PictureView OverlayRegion::InTarget(const PictureView& target) const {
  return Select(target, target_);
}

ConstPictureView OverlayRegion::InOverlay(const ConstPictureView& overlay) const {
  return Select(overlay, overlay_);
}

ConstPlane OverlayRegion::InMask(const ConstPlane& mask) const {
  // A mask has one byte for each pixel, so the left edge serves as the byte offset.
  return Select(mask, overlay_, overlay_.left);
}

ConstPictureView ApartFrom(const PictureView& target, const ConstPictureView& overlay,
                           std::vector<uint8_t>& memory) {
  const AddressRange written = AddressesOf(target);
  const AddressRange read = AddressesOf(overlay);
  // The ends are exclusive, so ranges that merely touch need no copy.
  if (read.end <= written.begin || written.end <= read.begin) return overlay;
  const PictureView copy = LayOutPicture(overlay.format, overlay.width, overlay.height, memory);
  ConvertView(overlay, copy);
  return copy;
}

}  // namespace verdiq
