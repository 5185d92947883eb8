/*
 * Converts a picture by a plain colour conversion when size, sharpness and fields may stay as they
 * are, and by one scaling pass otherwise. The interpolation and the sharpening are first folded
 * into one Gaussian width. The two formats then choose the route: RGB pixels, packed rows, or
 * separate luma and chroma planes. Each route brings the source to a working format in the first
 * scratch picture, scales it, and writes the target directly or through the second. Scalers and
 * scratch pictures belong to the context, so the scaling runs under its lock.
 */
#include "imaging/img_convert.h"

#include "imaging/intermediate_picture.h"
#include "imaging/resize_sharpen.h"
#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"

namespace verdiq {
namespace {

// Being below 0, this selects the nearest row in place of a Gaussian.
constexpr double kNearestRow = -1.0;
constexpr double kLinearSharpness = 0.5;
// So much sharpening halves the width of the Gaussian, and so much softening doubles it.
constexpr double kSharpeningPerOctave = 25.0;

// The width of the Gaussian that looks most like a filter.
double SharpnessOf(Interpolation interpolation) {
  switch (interpolation) {
    case Interpolation::kNearest:
      return kNearestRow;
    case Interpolation::kLinear:
      return kLinearSharpness;
    case Interpolation::kCubic:
      return 0.75;
    case Interpolation::kBSpline:
      return 0.8;
    case Interpolation::kCatmullRom:
      return 0.85;
    case Interpolation::kB05C03:
      return 0.9;
    // Super-sampling has no case of its own and takes this width.
    default:
      return 1.0;
  }
}

// At 25 a width of 0.75 becomes 0.75 / 2 = 0.375, and at -25 it becomes 0.75 * 2 = 1.5. At the
// ends of the range, 50 divides by 3 and -50 multiplies by 3.
double Sharpened(double sharpness, int sharpening) {
  if (sharpening == 0) return sharpness;
  // Scaling -1 would leave it negative, which still means the nearest row, so the sharpening could
  // not change the width.
  if (sharpness == kNearestRow) sharpness = kLinearSharpness;
  const double amount = sharpening / kSharpeningPerOctave;
  return sharpening > 0 ? sharpness / (1 + amount) : sharpness * (1 - amount);
}

// One conversion that scales, by the route that suits its two formats.
struct Scaling {
  HRESULT Run(const ConstPictureView& source, const PictureView& target) {
    // The target is asked first, so between two RGB formats the scaling works in the target's.
    if (IsRGBPixelFormat(target.format)) return ScaleRgb(source, target, target.format);
    if (IsRGBPixelFormat(source.format)) return ScaleRgb(source, target, source.format);
    const bool planar = IsPlanarPixelFormat(source.format) || IsPlanarPixelFormat(target.format);
    if (!planar && source.width == target.width) return ScalePackedRows(source, target);
    return ScaleYuvPlanes(source, target);
  }

  HRESULT ScaleRgb(ConstPictureView source, const PictureView& target, eQFCC rgb_format) {
    // Blending would take a little off the alpha of a source that has none, so that is set last.
    const bool sets_alpha = rgb_format == eQFCC_ARGB32 && source.format != eQFCC_ARGB32;
    // For an RGB24 source and an ARGB32 target both sides work in RGB32, and the closing
    // conversion to ARGB32 fills in the alpha.
    const eQFCC format = sets_alpha ? eQFCC_RGB32 : EightBitFormatFor(rgb_format);
    return ThroughFormats(source, format, target, format, [&](const PictureView& scaled) {
      return SEH_Resize_n_Sharp(context.scalers[0], source.planes[0], scaled.planes[0],
                                PlanePixelBytes(format), fields, params);
    });
  }

  // Whole rows are blended, so their samples may stay packed.
  HRESULT ScalePackedRows(ConstPictureView source, const PictureView& target) {
    const eQFCC format = EightBitFormatFor(source.format);
    return ThroughFormats(source, format, target, format, [&](const PictureView& scaled) {
      // `ThroughFormats` has replaced `source` through its reference by now, so the row length is
      // that of the working format: for a v210 source, the bytes of a UYVY row.
      return Scale_Dyn(context.scalers[0], source.planes[0], scaled.planes[0],
                       static_cast<int>(PlaneRowBytes(source, 0)), params.sharpness, params.mode);
    });
  }

  HRESULT ScaleYuvPlanes(ConstPictureView source, const PictureView& target) {
    const bool is_420 = IsPlanar420(source.format) || IsPlanar420(target.format);
    const auto planar = [&](eQFCC format) {
      // One 4:2:0 side is enough to make both sides 4:2:0. From YUY2 to NV12, both work in I420;
      // from YUY2 to UYVY, both work in `kFccY422`.
      return PlanarFormatFor(is_420 && !IsPlanar420(format) ? eQFCC_I420 : format);
    };
    return ThroughFormats(source, planar(source.format), target, planar(target.format),
                          [&](const PictureView& to) {
                            // Each band has a scaler of its own, since the two may run at the same
                            // time and a scaler keeps state.
                            return context.pool.Run(2, [&](int band, int) {
                              return band == 0 ? ScaleLuma(source, to) : ScaleChroma(source, to);
                            });
                          });
  }

  HRESULT ScaleLuma(const ConstPictureView& source, const PictureView& target) {
    return SEH_Resize_n_Sharp(context.scalers[0], source.planes[0], target.planes[0], 1, fields,
                              params);
  }

  HRESULT ScaleChroma(const ConstPictureView& source, const PictureView& target) {
    ScaleParams chroma = params;
    // Works on a copy, as the luma band reads `params` too. The nearest row survives the halving:
    // -1 becomes -0.5, still below 0.
    chroma.sharpness /= 2;
    chroma.sharpening = 0;
    for (const int plane : {1, 2}) {
      // A target of one row or column may have no chroma planes to fill.
      if (target.planes[plane].IsEmpty()) continue;
      RETURN_IF_FAILED(SEH_Resize_n_Sharp(context.scalers[1], source.planes[plane],
                                          target.planes[plane], 1, fields, chroma));
    }
    return S_OK;
  }

  // Brings `source` to one format, and has `scale` write the target through the other.
  template <class Scale>
  HRESULT ThroughFormats(ConstPictureView& source, eQFCC from, const PictureView& target, eQFCC to,
                         Scale scale) {
    // One matrix serves both conversions, and is taken before `source` may be replaced by its
    // copy.
    const ColorMatrix matrix = MatrixBetween(source, target);
    RETURN_IF_FAILED(BringToFormat(source, {from, matrix, fields}, context.scratch[0]));
    // A single field makes a progressive picture, so the source can be converted as interlaced
    // while the target is not.
    const bool keeps_fields = params.mode == ScaleMode::kInterlaced;
    return WriteThroughFormat(target, {to, matrix, keeps_fields}, context.scratch[1], scale);
  }

  ConvertContext& context;
  bool fields;
  ScaleParams params;
};

}  // namespace

HRESULT Img_Convert(ConvertContext& context, const ConstPictureView& source,
                    const PictureView& target, bool fields, Interpolation interpolation,
                    int sharpening, ScaleMode mode) {
  if (!IsConvertible(source.format) || !IsConvertible(target.format)) return kNoConverter;
  const bool same_size = source.width == target.width && source.height == target.height;
  // `mode` is tested as it was passed, before a picture without fields has it replaced below.
  // `kField1` and `kField2` must go on to the scaler even at the same size, because they drop a
  // field.
  if (same_size && sharpening == 0 && mode == ScaleMode::kInterlaced) {
    return ColorConvert(source, target, fields);
  }
  // Taken before the change to B-spline below, so super-sampling that widens a picture keeps the
  // width 1.0 and does not get 0.8.
  const double sharpness = Sharpened(SharpnessOf(interpolation), sharpening);
  if (interpolation == Interpolation::kSuperSampling && target.width > source.width) {
    interpolation = Interpolation::kBSpline;  // Super-sampling only shrinks.
  }
  if (!fields) mode = ScaleMode::kProgressive;

  const CritSecGuard guard(context.lock);
  return Scaling{context, fields, {interpolation, sharpness, mode, sharpening}}.Run(source, target);
}

}  // namespace verdiq
