/*
 * Settles on a scale type and turns it into a source and a target rectangle. LetterboxRects takes
 * the type of the source, then of the target, and only when both leave it open tries centring and
 * then CropOrLetterbox. Cropping trims the source, bars trim the target, and centring trims both
 * towards a common size. Every rectangle comes from Inset, which applies the same even margin on
 * opposite sides.
 */
#include "pixels/letterbox.h"

#include <algorithm>
#include <cmath>

#include "pixels/int_math.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

constexpr int kNarrowestCentredSource = 1100;
constexpr int kNarrowestCentredTarget = 1280;
constexpr double kCentredWidthTolerance = 0.1;
constexpr double kCentredAspectTolerance = 0.01;
constexpr int kCropExtraLines = 60;

int32_t Lines(const Q_VID_PROPS& props) { return Magnitude(props.nHeight); }

// Rounds a margin up to even, so that pixel pairs and fields stay whole, but leaves a middle.
int32_t EvenMargin(int64_t margin, int32_t length) {
  // Adding 1 and clearing the lowest bit turns 3 into 4 and leaves 4 as it is. The upper bound
  // keeps the rectangle from being empty: for a length of 5 the margin stops at 2. A negative
  // margin becomes 0.
  return static_cast<int32_t>(std::clamp<int64_t>(margin + 1, 0, (length - 1) / 2)) & ~1;
}

RECT Inset(const Q_VID_PROPS& props, int64_t columns, int64_t rows) {
  const int32_t left = EvenMargin(columns, props.nWidth);
  const int32_t top = EvenMargin(rows, Lines(props));
  return {left, top, props.nWidth - left, Lines(props) - top};
}

// The middle of the picture whose shape is `ratio` times as wide as the whole.
RECT Reshape(const Q_VID_PROPS& props, double ratio) {
  // A 640 x 480 source cropped to a shape 4/3 times as wide loses 480 * (1 - 3/4) / 2 = 60 rows at
  // the top and as many at the bottom.
  if (ratio >= 1) return Inset(props, 0, std::llround(Lines(props) * (1 - 1 / ratio) / 2));
  return Inset(props, std::llround(props.nWidth * (1 - ratio) / 2), 0);
}

ConvertRects Centre(const Q_VID_PROPS& source, const Q_VID_PROPS& target, int lines_per_row) {
  const int64_t width = std::min(source.nWidth, target.nWidth);
  // A field of 540 lines, each counted twice, matches a target of 1080. The source margin is then
  // (540 - 1080) / 2 = -270, which Inset turns into 0, so the field is shown whole.
  const int64_t height = std::min<int64_t>(int64_t{Lines(source)} * lines_per_row, Lines(target));
  const auto middle = [&](const Q_VID_PROPS& props) {
    return Inset(props, (props.nWidth - width) / 2, (Lines(props) - height) / 2);
  };
  return {middle(source), middle(target)};
}

}  // namespace

bool IsCloseEnoughToCentre(const Q_VID_PROPS& source, const Q_VID_PROPS& target) {
  if (source.nWidth < kNarrowestCentredSource || target.nWidth < kNarrowestCentredTarget) {
    return false;
  }
  const double width_difference = std::abs(source.nWidth - target.nWidth);
  return width_difference / target.nWidth <= kCentredWidthTolerance &&
         std::abs(PixelAspectRatio(source) - PixelAspectRatio(target)) < kCentredAspectTolerance;
}

eQScaleType CropOrLetterbox(const Q_VID_PROPS& source, const Q_VID_PROPS& target) {
  const bool crop = VidPropsAspectRatio(source) < VidPropsAspectRatio(target) &&
                    Lines(source) - kCropExtraLines <= Lines(target);
  return crop ? eQST_Crop : eQST_LetterBox;
}

ConvertRects LetterboxRects(const Q_VID_PROPS& source, const Q_VID_PROPS& target) {
  eQScaleType type = source.eScaleType != eQST_Default ? source.eScaleType : target.eScaleType;
  if (type == eQST_Default) {
    if (IsCloseEnoughToCentre(source, target)) {
      const bool source_is_one_field = Lines(source) == Lines(target) / 2;
      return Centre(source, target, source_is_one_field ? 2 : 1);
    }
    type = CropOrLetterbox(source, target);
  }
  if (type == eQST_NoScale) return Centre(source, target, 1);

  const double width_scale =
      (VidPropsAspectRatio(target) * Lines(target)) / (VidPropsAspectRatio(source) * Lines(source));
  const double height_scale = static_cast<double>(Lines(target)) / Lines(source);
  // Types other than crop and letterbox keep both pictures whole, so the source is stretched to
  // the target.
  ConvertRects rects = {Inset(source, 0, 0), Inset(target, 0, 0)};
  if (type == eQST_Crop) rects.source = Reshape(source, width_scale / height_scale);
  if (type == eQST_LetterBox) rects.target = Reshape(target, height_scale / width_scale);
  return rects;
}

}  // namespace verdiq
