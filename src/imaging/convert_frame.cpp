#include "imaging/convert_frame.h"

#include <algorithm>
#include <cstring>

#include "imaging/img_convert.h"
#include "pixels/convert_pixels.h"
#include "pixels/convert_view.h"
#include "pixels/field_shift.h"
#include "pixels/letterbox.h"
#include "pixels/picture_fill.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/result.h"

namespace verdiq {
namespace {

constexpr int kHighQuality = 10;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// The parts of the two pictures that meet, and what becomes of the source's fields there.
struct Placement {
  ConstPictureView source;
  PictureView target;
  ScaleMode mode;
};

Placement Place(const ConvertJob& job, const ConstPictureView& source, const PictureView& target) {
  const int order = VidPropsFieldOrder(job.source_props);
  if (order == 0 || source.height < 2) return {source, target, ScaleMode::kProgressive};
  if (VidPropsFieldOrder(job.target_props) == 0 || target.height < 2) {
    return {source, target, order == 1 ? ScaleMode::kField1 : ScaleMode::kField2};
  }
  return {source, target, ScaleMode::kInterlaced};
}

bool NeedsScaling(const Placement& p) {
  return p.source.width != p.target.width || p.source.height != p.target.height ||
         p.mode == ScaleMode::kField1 || p.mode == ScaleMode::kField2;
}

HRESULT ConvertUnscaled(const Placement& p) {
  return ColorConvert(Relabelled(p.source, p.target.format), p.target,
                      p.mode == ScaleMode::kInterlaced);
}

// In a target of odd size the picture's last column or row would share its chroma with a bar.
void KeepChromaOutOfBars(eQFCC format, ConvertRects& rects) {
  const auto trim = [&](auto RECT::*begin, auto RECT::*end) {
    if (rects.target.*begin == 0) return;
    for (RECT* rect : {&rects.source, &rects.target}) {
      if (rect->*end - rect->*begin > 1) rect->*end &= ~1;
    }
  };
  if (!IsRGBPixelFormat(format)) trim(&RECT::left, &RECT::right);
  if (IsPlanar420(format)) trim(&RECT::top, &RECT::bottom);
}

// The last group of a v210 picture must not reach into the bar on its right either.
WorkingFormat FormatToBox(const ConstPictureView& target, const RECT& rect, bool interlaced) {
  WorkingFormat working = FormatToCut(target, rect, interlaced);
  if (working.format == eQFCC_v210 && rect.right != target.width) working.format = eQFCC_UYVY;
  return working;
}

// What both routes share: cropping, bars, field order, and all that needs no scaling. Bars have
// `bar_color`, except around a packed picture that is only placed: there they are black at full
// opacity, as the fill of any other format is.
template <typename Scale>
HRESULT FitPicture(FrameConvertState& state, const ConvertJob& job, uint32_t bar_color,
                   Scale scale) {
  if (!IsConvertible(job.source.format) || !IsConvertible(job.target.format)) return kNoConverter;
  ConvertRects rects = LetterboxRects(job.source_props, job.target_props);
  KeepChromaOutOfBars(job.target.format, rects);
  ConstPictureView source = job.source;
  const bool has_fields = VidPropsFieldOrder(job.source_props) != 0;
  const bool keeps_fields = has_fields && VidPropsFieldOrder(job.target_props) != 0;
  RETURN_IF_FAILED(
      BringToFormat(source, FormatToCut(source, rects.source, has_fields), state.fitted.source));

  const auto write = [&](const PictureView& target) {
    const Placement p = Place(job, CutView(source, rects.source), CutView(target, rects.target));
    if (rects.target.left != 0 || rects.target.top != 0) {
      const bool only_placed = !NeedsScaling(p) && HasPixelConverter(job.source.format);
      FillImageSolid(target, only_placed ? kOpaqueBlack : bar_color);
    }
    RETURN_IF_FAILED(NeedsScaling(p) ? scale(p) : ConvertUnscaled(p));
    if (p.mode == ScaleMode::kInterlaced)
      ShiftRows(p.target, FieldShift(job.source_props, job.target_props));
    return S_OK;
  };
  return WriteThroughFormat(job.target, FormatToBox(job.target, rects.target, keeps_fields),
                            state.fitted.target, write);
}

// Fields of unequal height would drift apart, so an odd last row stays out and repeats its field.
template <typename Resize>
HRESULT ResizeEachField(const Placement& p, Resize resize) {
  const auto field = [](const auto& view, int parity) {
    return FieldView(CutView(view, {0, 0, view.width, view.height & ~1}), parity);
  };
  for (const int parity : {0, 1}) {
    RETURN_IF_FAILED(resize(field(p.source, parity), field(p.target, parity)));
  }
  if (p.target.height % 2 == 0) return S_OK;
  for (int i = 0; i < PlaneCount(p.target.format); ++i) {
    const Plane& plane = p.target.planes[i];
    if (plane.height < p.target.height) continue;
    std::memcpy(plane.Row(plane.height - 1), plane.Row(plane.height - 3),
                PlaneRowBytes(p.target, i));
  }
  return S_OK;
}

}  // namespace

ScalingMethod ScalingQualityToInterpolation(int quality) {
  constexpr Interpolation kByQuality[] = {Interpolation::kNearest,       Interpolation::kNearest,
                                          Interpolation::kLinear,        Interpolation::kLinear,
                                          Interpolation::kCubic,         Interpolation::kBSpline,
                                          Interpolation::kCatmullRom,    Interpolation::kB05C03,
                                          Interpolation::kSuperSampling, Interpolation::kLanczos};
  const bool high_quality = quality >= kHighQuality;
  const int step = std::clamp(high_quality ? quality - kHighQuality : quality, 0, kHighQuality - 1);
  return {kByQuality[step], high_quality};
}

HRESULT ConvertFrameScaled(FrameConvertState& state, const ConvertJob& job, int quality) {
  const ScalingMethod method = ScalingQualityToInterpolation(quality);
  const bool shrinks_fields = VidPropsFieldOrder(job.source_props) != 0 &&
                              VidPropsFieldOrder(job.target_props) != 0 &&
                              job.source.height > job.target.height;
  if (method.high_quality || (shrinks_fields && method.interpolation > Interpolation::kCubic)) {
    // The field-aware route filters across with a cubic at the least.
    return ConvertFrame3(state, job, std::max(method.interpolation, Interpolation::kCubic));
  }
  return ConvertFrame2(state, job, method.interpolation);
}

HRESULT ConvertFrame2(FrameConvertState& state, const ConvertJob& job,
                      Interpolation interpolation) {
  const auto resize = [&](const ConstPictureView& source, const PictureView& target) {
    return ResizeThroughPlanes(state.planar, source, target, interpolation);
  };
  // What comes from YUV planes is opaque throughout, bars included.
  const uint32_t bar_color = IsRGBPixelFormat(job.source.format) ? kBlack : kOpaqueBlack;
  return FitPicture(state, job, bar_color, [&](const Placement& p) {
    if (p.mode == ScaleMode::kProgressive) return resize(p.source, p.target);
    if (p.mode == ScaleMode::kField1) return resize(FieldView(p.source, 0), p.target);
    if (p.mode == ScaleMode::kField2) return resize(FieldView(p.source, 1), p.target);
    return ResizeEachField(p, resize);
  });
}

HRESULT ConvertFrame3(FrameConvertState& state, const ConvertJob& job,
                      Interpolation interpolation) {
  return FitPicture(state, job, kBlack, [&](const Placement& p) {
    return Img_Convert(state.contexts[static_cast<size_t>(p.mode)], p.source, p.target,
                       p.mode != ScaleMode::kProgressive, interpolation, /*sharpening=*/0, p.mode);
  });
}

}  // namespace verdiq
