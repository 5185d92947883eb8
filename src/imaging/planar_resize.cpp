/*
 * Resizes between convertible formats by bringing the source to a working format, resizing there,
 * and writing the result through to the target's format. Two RGB pictures are resized as one plane
 * of whole pixels, and any other pair as separate luma and chroma planes. Pictures of equal size
 * are only converted. The scratch passed in holds the working pictures and the resizers, so that
 * later calls can use them again.
 */
#include "imaging/planar_resize.h"

#include <algorithm>

#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"

namespace verdiq {
namespace {

void ResizePlane(Resizer& resizer, ConstPlane source, Plane target, int channels,
                 Interpolation interpolation) {
  // Super-sampling would enlarge into blocks.
  const bool enlarges = target.width > source.width || target.height > source.height;
  // Growing in one direction is enough for the switch: 100x100 to 200x50 is cubic both ways.
  if (enlarges && interpolation == Interpolation::kSuperSampling) {
    interpolation = Interpolation::kCubic;
  }
  resizer.Resize(source, target, channels, interpolation);
}

HRESULT ResizeRGB(PlanarScratch& scratch, ConstPictureView source, const PictureView& target,
                  Interpolation interpolation) {
  source = Relabelled(source, target.format);
  // An RGB32 target sets the working format itself. For other targets the resize happens in the
  // source's 8-bit form, and `WriteThroughFormat` deals with any difference that remains.
  const WorkingFormat working = {
      EightBitFormatFor(IsRgb32(target.format) ? target.format : source.format)};
  RETURN_IF_FAILED(BringToFormat(source, working, scratch.source));
  return WriteThroughFormat(target, working, scratch.target, [&](const PictureView& resized) {
    ResizePlane(scratch.main, source.planes[0], resized.planes[0], PlanePixelBytes(working.format),
                interpolation);
    return S_OK;
  });
}

// The eye sees little detail in colour, so chroma takes nothing dearer than linear.
void Copy_Resize_Planar(PlanarScratch& scratch, const ConstPictureView& source,
                        const PictureView& target, Interpolation interpolation) {
  ResizePlane(scratch.main, source.planes[0], target.planes[0], 1, interpolation);
  for (const int plane : {1, 2}) {
    // The cap goes by the values of the enumerators: those below `kLinear` pass unchanged, and the
    // rest become `kLinear`. Changing their order would change the chroma filter.
    ResizePlane(scratch.chroma, source.planes[plane], target.planes[plane], 1,
                std::min(interpolation, Interpolation::kLinear));
  }
}

HRESULT ResizePlanes(PlanarScratch& scratch, ConstPictureView source, const PictureView& target,
                     Interpolation interpolation) {
  // One matrix serves both sides, so the planes mean the same colours before and after the resize.
  const ColorMatrix matrix = MatrixBetween(source, target);
  // The source's planes and the target's may differ in chroma layout. Each chroma plane is resized
  // straight to the size that the target's format needs, so a change of subsampling takes no pass
  // of its own.
  RETURN_IF_FAILED(BringToFormat(source, {PlanarFormatFor(source.format), matrix}, scratch.source));
  return WriteThroughFormat(target, {PlanarFormatFor(target.format), matrix}, scratch.target,
                            [&](const PictureView& planes) {
                              Copy_Resize_Planar(scratch, source, planes, interpolation);
                              return S_OK;
                            });
}

}  // namespace

HRESULT ResizeThroughPlanes(PlanarScratch& scratch, const ConstPictureView& source,
                            const PictureView& target, Interpolation interpolation) {
  if (!IsConvertible(source.format) || !IsConvertible(target.format)) return kNoConverter;
  if (source.width == target.width && source.height == target.height) {
    return ConvertView(Relabelled(source, target.format), target);
  }
  // One YUV side is enough to send the pair through planes.
  const bool rgb = IsRGBPixelFormat(source.format) && IsRGBPixelFormat(target.format);
  return rgb ? ResizeRGB(scratch, source, target, interpolation)
             : ResizePlanes(scratch, source, target, interpolation);
}

}  // namespace verdiq
