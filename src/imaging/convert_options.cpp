/*
 * Turns the props text of a conversion into options, and settles what depends on both pictures:
 * the filter quality when the request leaves it open, and the complete props of the target. Its
 * functions share no state, so the order of calls is free.
 */
#include "imaging/convert_options.h"

#include <algorithm>

#include "foundation/props.h"
#include "pixels/int_math.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

// In the order of `Turn` and of `Mirror`.
constexpr std::u16string_view kTurnNames[] = {u"right", u"left"};
constexpr std::u16string_view kMirrorNames[] = {u"", u"horz", u"vert", u"both"};

constexpr int kSuperSampling = 8;
// From 10 on, a quality makes ConvertFrameScaled take ConvertFrame3; 18 names the same filter
// there as 8 does without it.
constexpr int kFieldAwareCubic = 16;
constexpr int kFieldAwareSuperSampling = 18;
constexpr double kStrongShrink = 1.8;
// From this ratio of rates on, each field is shown as a frame.
constexpr double kFieldRate = 1.7;

// One side above 0 is enough to keep a crop. Text that does not parse falls back to default
// margins.
std::optional<Margins> ParseCrop(std::u16string_view text) {
  const Margins margins = ParseMargins(text).value_or(Margins());
  if (std::max({margins.left, margins.top, margins.right, margins.bottom}) <= 0) return {};
  return margins;
}

}  // namespace

ConvertOptions ParseConvertOptions(std::u16string_view props_text) {
  const XMLNodePtr props = ParseProps(props_text);
  ConvertOptions options;
  // Even a value of 0 turns this on; only a missing or negative one leaves it off.
  options.keep_fields = GetPropInt(props, u"field", -1) >= 0;
  options.crop = ParseCrop(GetPropString(props, u"crop"));
  if (const int turn = GetPropOptionIndex(props, u"rotate", kTurnNames); turn >= 0) {
    options.turn = static_cast<Turn>(turn);
  }
  // A negative index becomes 0, the entry of the empty name.
  options.mirror =
      static_cast<Mirror>(std::max(GetPropOptionIndex(props, u"mirror", kMirrorNames), 0));
  options.quality = GetPropInt(props, u"scaling_quality", options.quality);
  return options;
}

int AutoScalingQuality(int quality, const Q_VID_PROPS& source, const Q_VID_PROPS& target) {
  if (quality >= 1) return quality;
  if (VidPropsFieldOrder(source) == 0) return kSuperSampling;
  if (VidPropsFieldOrder(target) == 0) {
    return target.dblRate >= kFieldRate * source.dblRate ? kFieldAwareCubic : kSuperSampling;
  }
  const int source_lines = Magnitude(source.nHeight);
  const int target_lines = Magnitude(target.nHeight);
  // From 1080 interlaced lines, 480 is a strong shrink, as 1080 exceeds 1.8 * 480 = 864, but 720
  // is not, as 1.8 * 720 = 1296.
  if (source_lines > kStrongShrink * target_lines) return kFieldAwareSuperSampling;
  return source_lines > target_lines ? kFieldAwareCubic : kSuperSampling;
}

Q_VID_PROPS TargetVidProps(Q_VID_PROPS requested, const Q_VID_PROPS& reference) {
  if (requested.eVideoFormat != eQVF_Custom) NormalizeVidProps(requested);
  if (!IsVideoPropsValid(requested)) {
    return NormalizedVidProps(ResolveVidPropsDefaults(requested, reference));
  }
  // The buffer is sized by these props, so its rows must hold their pixels.
  requested.nRowBytes = std::max(requested.nRowBytes, VidPropsRowBytes(requested));
  return requested;
}

}  // namespace verdiq
