/*
 * Draws one picture on another. Both pictures are viewed through their props, the region where
 * they meet is found, both are cut to it, and a mixer runs on the two cuts. An ARGB32 overlay goes
 * straight to that step, while any other is first brought to the target's format. Mixing through a
 * mask is a separate entry that converts nothing and refuses unequal formats.
 */
#include "imaging/overlay.h"

#include <vector>

#include "imaging/overlay_region.h"
#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/result.h"

namespace verdiq {
namespace {

struct Pictures {
  PictureView target;
  ConstPictureView overlay;
};

HRESULT ViewPictures(const OverlayJob& job, Pictures* pictures) {
  if (!job.target || !job.overlay) return E_POINTER;
  const auto target = ViewPicture(job.target_props, job.target);
  const auto overlay = ViewPicture(job.overlay_props, job.overlay);
  if (!target || !overlay) return kNoMaskForFormat;
  *pictures = {*target, *overlay};
  return S_OK;
}

// What a mixer takes. `memory` may come to hold a copy of the overlay.
Pictures CutToRegion(const Pictures& whole, const OverlayRegion& region,
                     std::vector<uint8_t>& memory) {
  // The overlay is compared with the cut target, not the whole one, so a frame drawn on distant
  // rows of itself is mixed without a copy.
  const PictureView target = region.InTarget(whole.target);
  return {target, ApartFrom(target, region.InOverlay(whole.overlay), memory)};
}

HRESULT OverlayPARGB(const OverlayJob& job, const Pictures& whole) {
  const bool on_rgb24 = whole.target.format == eQFCC_RGB24;
  const OverlayRegion region(job.target_props, job.overlay_props, job.covered);
  // A region must not be empty when it is cut, so this return has to come before `CutToRegion`. It
  // also comes before the mixer looks at the format, so a miss gives S_OK even on a target that
  // `MixImage_PARGB` would refuse.
  if (region.IsEmpty()) return on_rgb24 ? S_FALSE : S_OK;

  std::vector<uint8_t> memory;
  const Pictures cut = CutToRegion(whole, region, memory);
  if (!on_rgb24) return MixImage_PARGB(cut.target, cut.overlay, job.opacity);
  MixImage(cut.target, cut.overlay, job.opacity);
  return S_OK;
}

// Makes `pictures.overlay` a picture in `memory` that has the target's format.
HRESULT ConvertOverlayFormat(const OverlayJob& job, Pictures& pictures,
                             std::vector<uint8_t>& memory) {
  const ConstPictureView source = pictures.overlay;
  // RGB32 is stored like ARGB32, but still needs its alpha.
  const bool lacks_alpha = pictures.target.format == eQFCC_ARGB32;
  // `OverlayPicture` sends ARGB32 overlays elsewhere, so whatever arrives here for an ARGB32
  // target has to be converted.
  if (IsSameFourCC(source.format, pictures.target.format) && !lacks_alpha) return S_OK;

  const PictureView converted =
      LayOutPicture(pictures.target.format, source.width, source.height, memory);
  // The view is replaced before its bytes are filled, so the pictures must not be used after a
  // failure.
  pictures.overlay = converted;
  const bool interlaced = VidPropsFieldOrder(job.overlay_props) != 0;
  return interlaced ? ConvertInterlacedView(source, converted) : ConvertView(source, converted);
}

HRESULT OverlayConstAlpha(const OverlayJob& job, Pictures whole) {
  const eQFCC format = whole.target.format;
  // The overlay is cut by the rules of the format it will have after conversion. An RGB32 overlay
  // on a YUY2 target is thus cut in whole pairs of pixels.
  const OverlayRegion region(job.target_props, VidPropsInFormat(job.overlay_props, format),
                             job.covered);
  if (region.IsEmpty()) return S_FALSE;
  if (!HasConstMixer(format)) return kCannotMix;

  std::vector<uint8_t> converted;
  // The whole overlay is converted before the cut, as the region's offsets count from its own top
  // left corner. A converted overlay lies in `converted`, which must outlive the mixing; one that
  // needed no conversion may still share bytes with the target and be copied to `memory`.
  RETURN_IF_FAILED(ConvertOverlayFormat(job, whole, converted));
  std::vector<uint8_t> memory;
  const Pictures cut = CutToRegion(whole, region, memory);
  MixImageConst(cut.target, cut.overlay, job.opacity);
  return S_OK;
}

}  // namespace

HRESULT OverlayPicture(const OverlayJob& job) {
  Pictures whole;
  RETURN_IF_FAILED(ViewPictures(job, &whole));
  return whole.overlay.format == eQFCC_ARGB32 ? OverlayPARGB(job, whole)
                                              : OverlayConstAlpha(job, whole);
}

HRESULT PrepareMask8Mix(const OverlayJob& job, OverlayMask mask, int field) {
  Pictures whole;
  RETURN_IF_FAILED(ViewPictures(job, &whole));
  const eQFCC format = whole.overlay.format;
  if (!IsSameFourCC(format, whole.target.format) || !HasMask8Mixer(format)) return E_INVALIDARG;
  const OverlayRegion region(job.target_props, job.overlay_props, job.covered, field);
  if (region.IsEmpty()) return S_OK;

  std::vector<uint8_t> memory;
  const Pictures cut = CutToRegion(whole, region, memory);
  // The mask is cut by the overlay's area, not the target's. An empty one is left alone, since
  // emptiness is what tells the mixer to use the opacity.
  if (!mask.bytes.IsEmpty()) mask.bytes = region.InMask(mask.bytes);
  MixImage_Mask8(cut.target, cut.overlay, mask, job.opacity);
  return S_OK;
}

}  // namespace verdiq
