// What the props text of a frame conversion asks for, and the target that a request stands for.
#pragma once

#include <optional>
#include <string_view>

#include "foundation/value_text.h"
#include "imaging/mirror_picture.h"
#include "primitives/orient.h"

namespace verdiq {

struct ConvertOptions {
  // "field": a target of open interlace gets both fields of an interlaced source, not the first.
  bool keep_fields = false;
  std::optional<Margins> crop;    // "crop", unless it cuts nothing.
  std::optional<Turn> turn;       // "rotate"
  Mirror mirror = Mirror::kNone;  // "mirror"
  int quality = 4;                // "scaling_quality"
};

ConvertOptions ParseConvertOptions(std::u16string_view props_text);

// A quality of 1 or more as it is; for a lower one, the best for this pair of pictures.
int AutoScalingQuality(int quality, const Q_VID_PROPS& source, const Q_VID_PROPS& target);

// The props of a conversion's result. Only a request that describes no picture by itself takes
// anything from the reference.
Q_VID_PROPS TargetVidProps(Q_VID_PROPS requested, const Q_VID_PROPS& reference);

}  // namespace verdiq
