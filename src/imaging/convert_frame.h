// The conversion engine: a picture into another of any pixel format, size and field structure.
#pragma once

#include "imaging/convert_state.h"
#include "pixels/picture_view.h"
#include "primitives/interpolation.h"

namespace verdiq {

struct ScalingMethod {
  Interpolation interpolation;
  bool high_quality;  // Asks for `ConvertFrame3`.
};

// 1 to 9 choose the filter, from nearest to Lanczos; 10 more ask for high quality.
ScalingMethod ScalingQualityToInterpolation(int quality);

// The views hold the pixels. The props, which are complete and of the views' sizes, say how they
// are shown: aspect, scale type, field order and row order. Every pixel of the target is written.
// A progressive target shows the first field of an interlaced source.
struct ConvertJob {
  ConstPictureView source;
  PictureView target;
  Q_VID_PROPS source_props;
  Q_VID_PROPS target_props;
};

// Takes `ConvertFrame3` for high quality, and for shrinking interlaced video with one of the
// better filters; otherwise `ConvertFrame2`. `kNoConverter` for a format that cannot be converted.
HRESULT ConvertFrameScaled(FrameConvertState& state, const ConvertJob& job, int quality);

// Resizes planes, or each field of them, with the given filter.
HRESULT ConvertFrame2(FrameConvertState& state, const ConvertJob& job, Interpolation interpolation);

// Scales down the rows with the Gaussian scaler, which minds where each field's rows really lie.
HRESULT ConvertFrame3(FrameConvertState& state, const ConvertJob& job, Interpolation interpolation);

}  // namespace verdiq
