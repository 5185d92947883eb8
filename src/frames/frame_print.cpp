// Text on a frame: the factory's renderer draws it, and the drawn block is overlaid or attached.
#include <cmath>

#include "foundation/props.h"
#include "frames/frame.h"
#include "frames/image_file.h"
#include "imaging/overlay_position.h"
#include "pixels/video_props.h"
#include "text/text_renderer.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// By the two pairs of alignment bits in the flags.
constexpr std::u16string_view kAlignments[] = {u"left", u"center", u"right", u"justify"};
constexpr std::u16string_view kVerticalAlignments[] = {u"top", u"center", u"bottom", u"top"};

std::u16string_view AlignmentOf(int32_t flags) { return kAlignments[flags & 3]; }
std::u16string_view VerticalAlignmentOf(int32_t flags) {
  return kVerticalAlignments[flags >> 4 & 3];
}

// The default grid keeps its number of columns on a wider picture by widening the characters.
double CharacterWidth(const OverlayPosition* position, const Q_VID_PROPS& video) {
  constexpr double kWidthAtFourByThree = 1.0625;
  constexpr double kFourByThree = 4.0 / 3;
  if (!position || position->unit != kUnitDefaultGrid) return 1;
  return kWidthAtFourByThree * VidPropsAspectRatio(video) / kFourByThree;
}

// What the renderer is asked for.
struct PrintJob {
  void SetDefault(std::u16string_view name, PropValue value) {
    props->AddAttributeIfAbsent(name, std::move(value));
  }

  XMLNodePtr props;
  double size = 0;
  TextRect rect;
};

// Centred text counts its offset from the picture's centre, so the grid's margin is taken out.
void CentreWithoutMargins(int32_t flags, const Q_VID_PROPS& video, TextRect* rect) {
  if (AlignmentOf(flags) == u"center" || AlignmentOf(flags) == u"justify") {
    const double margin = video.nWidth * kGridMargin;
    rect->left -= margin;
    rect->right -= margin;
  }
  if (VerticalAlignmentOf(flags) == u"center") {
    const double margin = std::fabs(video.nHeight) * kGridMargin;
    rect->top -= margin;
    rect->bottom -= margin;
  }
}

PrintJob PlanPrint(const Q_VID_PROPS& video, double size, const OverlayPosition* position,
                   int32_t flags, std::u16string_view props) {
  const XMLNodePtr options = ParseProps(props);
  const double pixel_aspect = GetPropDouble(options, u"pixel-ar", PixelAspectRatio(video));
  const double character_width = CharacterWidth(position, video);
  const OverlayRect place =
      OverlayPositionCalc(position, video, kGridCharacterFactor * character_width / pixel_aspect);

  PrintJob job{options, size, {place.left, place.top, place.right, place.bottom}};
  job.SetDefault(u"align", PropValue(AlignmentOf(flags)));
  job.SetDefault(u"vert-align", PropValue(VerticalAlignmentOf(flags)));
  if (place.line_height > 0) {
    CentreWithoutMargins(flags, video, &job.rect);
    job.SetDefault(u"face", PropValue(u"Consolas"));
    job.SetDefault(u"line-spacing", PropValue(1.0));
    job.SetDefault(u"char-width", PropValue(character_width));
    if (size > 0) job.size = -size * place.line_height;
  }
  return job;
}

HRESULT AttachBlock(IQVFactory& factory, const Raster& block, IQVFrame& frame) {
  Q_AV_PROPS props{};
  props.vidProps = VidPropsOfRaster(block);
  ComPtr<IQVFrame> copy;
  RETURN_IF_FAILED(factory.QVCreate(&props, ToAddress(block.RowBytes(0)), 0, 0, copy.Put()));
  return frame.QVObjectSet(Bstr(u"OverlayFrame"), copy.Get());
}

// The frame over the block's bytes needs no owner: it is gone when this returns.
HRESULT OverlayBlock(IQVFactory& factory, const Raster& block, const TextRect& rect, int32_t flags,
                     IQVFrame& frame) {
  const Q_VID_PROPS props = VidPropsOfRaster(block);
  ComPtr<IQVFrame> overlay;
  RETURN_IF_FAILED(factory.QVCreateFromBuffer(
      &props, VideoBufferSize(props), ToAddress(block.RowBytes(0)), nullptr, overlay.Put()));
  const OverlayPosition position{rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, kUnitPixels};
  return frame.QVOverlayAt(overlay.Get(), nullptr, &position, flags, /*opacity=*/1, nullptr,
                           nullptr);
}

}  // namespace

// The frame's lock is not held across the call: the overlay takes it for the one step that writes,
// after it has waited for asynchronous work, which needs the lock too.
HRESULT CCoQFrame2::QVPrint(BSTR text, double size, const OverlayPosition* position, int32_t flags,
                            BSTR props) noexcept try {
  Q_AV_PROPS frame_props{};
  RETURN_IF_FAILED(FrameAVPropsGet(&frame_props));
  if (!IsVideoPropsValid(frame_props.vidProps)) return kInvalidMedia;
  const Q_VID_PROPS video = NormalizedVidProps(frame_props.vidProps);

  PrintJob job = PlanPrint(video, size, position, flags, TextOf(props));
  const bool attaches = GetPropBool(job.props, u"no_overlay");
  {
    // The canvas is as tall as the picture, and the overlay refuses a picture that is not all
    // there, so nothing is drawn for props that claim more than the frame holds.
    FramePicture picture;
    RETURN_IF_FAILED(GetPicture(attaches ? PictureAccess::kRead : PictureAccess::kWrite, &picture));
  }
  Raster block;
  const HRESULT drawn =
      allocator_->DrawBasicText(&video, text, job.size, &job.rect, &job.props, &block);
  if (drawn != S_OK) return drawn;
  return attaches ? AttachBlock(*allocator_, block, *this)
                  : OverlayBlock(*allocator_, block, job.rect, flags, *this);
} catch (...) {
  return CaughtResult();
}

}  // namespace verdiq
