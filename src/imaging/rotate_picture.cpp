#include "imaging/rotate_picture.h"

#include <algorithm>
#include <utility>

#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

// A smaller picture has no room for a displaced field, and is turned whole.
constexpr int kLeastSideForFields = 4;

bool TurnsByFields(const ConstPicture& picture) {
  return HasFields(picture) &&
         std::min(picture.view.width, picture.view.height) >= kLeastSideForFields;
}

class PlaneTurner {
 public:
  PlaneTurner(RotateScratch& scratch, int pixel_bytes, Turn turn)
      : scratch_(scratch), pixel_bytes_(pixel_bytes), turn_(turn) {}

  // Resizes first where the target is not the transposed source: for a field, or 4:2:2 chroma.
  void TurnWhole(ConstPlane source, Plane target) {
    if (source.width != target.height || source.height != target.width) {
      const Plane upright = Upright(target);
      Resize(source, upright);
      source = upright;
    }
    TurnPlane(source, target, pixel_bytes_, turn_);
  }

  // Resizing stretches both fields over the same area, though they lie a row apart before the turn
  // and after it. So one of them is displaced, by a pixel each way; its edge pixels fill the gap.
  void TurnDisplaced(ConstPlane field, Plane target) {
    const Plane upright = Upright(target);
    const int rest = upright.width - 1;
    Resize(Columns(field, 0, 1), Columns(upright, 0, 1));
    Resize(Columns(field, 1, std::min(2 * rest, field.width - 1)), Columns(upright, 1, rest));

    const bool right = turn_ == Turn::kRight;
    const int kept = upright.height - 1;
    TurnPlane(upright.Rows(right ? 1 : 0, kept), Columns(target, 1, kept), pixel_bytes_, turn_);
    TurnPlane(upright.Rows(right ? kept : 0, 1), Columns(target, 0, 1), pixel_bytes_, turn_);
  }

 private:
  Plane Upright(Plane target) {
    const Plane bytes =
        LayOutPicture(eQFCC_RGB8, target.height * pixel_bytes_, target.width, scratch_.upright)
            .planes[0];
    return {bytes.data, bytes.stride, target.height, target.width};
  }

  template <class Byte>
  BasicPlane<Byte> Columns(BasicPlane<Byte> plane, int first, int count) const {
    return plane.Cut(first, 0, count, plane.height, pixel_bytes_);
  }

  void Resize(ConstPlane source, Plane target) {
    scratch_.resizer.Resize(source, target, pixel_bytes_, Interpolation::kLinear);
  }

  RotateScratch& scratch_;
  int pixel_bytes_;
  Turn turn_;
};

// Blanks the edges of a 4:2:2 picture at which the displaced field has nothing of its own to show.
void BlankDisplacedEdges(const PictureView& target, Turn turn) {
  constexpr uint8_t kBlank[] = {0, 128, 128};
  constexpr int kEdgePixels = 2;
  for (int i = 0; i < PlaneCount(target.format); ++i) {
    const Plane& plane = target.planes[i];
    const int columns = i == 0 ? kEdgePixels : kEdgePixels / 2;
    for (int y = 0; y < plane.height; ++y) {
      const bool whole_row = turn == Turn::kLeft && y < kEdgePixels;
      std::fill_n(plane.Row(y), whole_row ? plane.width : columns, kBlank[i]);
    }
  }
}

}  // namespace

Q_VID_PROPS TurnedVidProps(const Q_VID_PROPS& props) {
  Q_VID_PROPS turned = WithSize(props, Magnitude(props.nHeight), props.nWidth);
  std::swap(turned.nAspectX, turned.nAspectY);
  return turned;
}

WorkingFormat TurningFormat(const ConstPicture& picture) {
  const eQFCC format = picture.view.format;
  if (!IsRGBPixelFormat(format)) return {PlanarFormatFor(format), picture.view.matrix};
  // r210 keeps its ten bits unless its fields must be resized.
  return {TurnsByFields(picture) ? EightBitFormatFor(format) : format};
}

HRESULT RotatePicture(RotateScratch& scratch, const ConstPicture& source, const PictureView& target,
                      Turn turn) {
  ConstPictureView planes = source.view;
  RETURN_IF_FAILED(BringToFormat(planes, TurningFormat(source), scratch.source));
  PlaneTurner turner(scratch, PlanePixelBytes(planes.format), turn);
  const bool by_fields = TurnsByFields(source);
  const int displaced_field = turn == Turn::kRight ? 0 : 1;

  for (int i = 0; i < PlaneCount(planes.format); ++i) {
    if (target.planes[i].IsEmpty()) continue;
    if (!by_fields) {
      turner.TurnWhole(planes.planes[i], target.planes[i]);
      continue;
    }
    for (const int parity : {0, 1}) {
      const ConstPlane from = planes.planes[i].EveryNthRow(parity, 2);
      const Plane to = target.planes[i].EveryNthRow(parity, 2);
      // A pixel is less than chroma can resolve.
      if (i == 0 && parity == displaced_field) {
        turner.TurnDisplaced(from, to);
      } else {
        turner.TurnWhole(from, to);
      }
    }
  }
  if (by_fields && planes.format == kFccY422) BlankDisplacedEdges(target, turn);
  return S_OK;
}

}  // namespace verdiq
