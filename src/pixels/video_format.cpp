/*
 * Translates between named video formats and picture props, both ways from one table of standards.
 * Expanding a name looks up its low byte and doubles the size for full stereo layouts. Detection
 * goes the other way: it tries the picture as a single view, by size first and then by rate and
 * sometimes interlace, and if that fails halves it and detects one half. The halving calls back
 * into `DetectVideoFormat`, and ends because each turn shrinks the picture towards the 720p
 * minimum.
 */
#include "pixels/video_format.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {
namespace {

// The frame size that a family of formats shares.
struct Raster {
  int width;
  int height;
  // How many lines a picture may have beyond the fewest accepted; 0 sets no upper limit.
  int blanking_lines;
};

constexpr Raster kNtsc = {720, 486, 39};
constexpr Raster kPal = {720, 576, 49};
constexpr Raster kHd720 = {1280, 720, 30};
constexpr Raster kHd1080 = {1920, 1080, 45};
constexpr Raster kFilm2K = {2048, 1556, 0};
constexpr Raster kUhd = {3840, 2160, 0};
constexpr Raster kDci = {4096, 2160, 0};

// Digital NTSC is commonly stored without its top six lines.
constexpr int kShortNtscLines = 480;

struct Aspect {
  int16_t x;
  int16_t y;
};

constexpr Aspect kNarrow = {4, 3};
constexpr Aspect kWide = {16, 9};
constexpr Aspect kScope = {239, 100};
constexpr Aspect kDciAspect = {256, 135};

// Standard definition wider than this counts as 16:9.
constexpr double kWideScreenThreshold = 1.4;

constexpr double k2398 = 24000.0 / 1001;
constexpr double k2997 = 30000.0 / 1001;
constexpr double k5994 = 60000.0 / 1001;
// Has to stay below 0.024, the gap between 24 and 24000/1001, or detection would confuse the two.
constexpr double kRateTolerance = 0.01;

struct Standard {
  eQVideoFormat format;
  Raster raster;
  double rate;  // Frames, not fields, per second.
  eQInterlace interlace;
  Aspect aspect;
};

// The custom entry must stay first: `StandardOf` falls back to it, and its rate of 0 tells
// `VidPropsFromVideoFormat` callers that the format is unknown.
constexpr Standard kStandards[] = {
    {eQVF_Custom, {}, 0, eQI_Default, {}},
    {eQVF_NTSC, kNtsc, k2997, eQI_Field2First, kNarrow},
    {eQVF_NTSC_2398, kNtsc, k2398, eQI_Progressive, kNarrow},
    {eQVF_NTSC_16x9, kNtsc, k2997, eQI_Field2First, kWide},
    {eQVF_PAL, kPal, 25, eQI_Field1First, kNarrow},
    {eQVF_PAL_16x9, kPal, 25, eQI_Field1First, kWide},
    {eQVF_HD720_50p, kHd720, 50, eQI_Progressive, kWide},
    {eQVF_HD720_5994p, kHd720, k5994, eQI_Progressive, kWide},
    {eQVF_HD720_60p, kHd720, 60, eQI_Progressive, kWide},
    {eQVF_HD1080_2398p, kHd1080, k2398, eQI_Progressive, kWide},
    {eQVF_HD1080_24p, kHd1080, 24, eQI_Progressive, kWide},
    {eQVF_HD1080_25p, kHd1080, 25, eQI_Progressive, kWide},
    {eQVF_HD1080_2997p, kHd1080, k2997, eQI_Progressive, kWide},
    {eQVF_HD1080_30p, kHd1080, 30, eQI_Progressive, kWide},
    {eQVF_HD1080_50i, kHd1080, 25, eQI_Field1First, kWide},
    {eQVF_HD1080_5994i, kHd1080, k2997, eQI_Field1First, kWide},
    {eQVF_HD1080_60i, kHd1080, 30, eQI_Field1First, kWide},
    {eQVF_HD1080_50p, kHd1080, 50, eQI_Progressive, kWide},
    {eQVF_HD1080_5994p, kHd1080, k5994, eQI_Progressive, kWide},
    {eQVF_HD1080_60p, kHd1080, 60, eQI_Progressive, kWide},
    {eQVF_2K_2398p, kFilm2K, k2398, eQI_Progressive, kScope},
    {eQVF_2K_24p, kFilm2K, 24, eQI_Progressive, kScope},
    {eQVF_2K_25p, kFilm2K, 25, eQI_Progressive, kScope},
    {eQVF_4K_UHD_50i, kUhd, 25, eQI_Field1First, kWide},
    {eQVF_4K_UHD_5994i, kUhd, k2997, eQI_Field1First, kWide},
    {eQVF_4K_UHD_60i, kUhd, 30, eQI_Field1First, kWide},
    {eQVF_4K_UHD_2398p, kUhd, k2398, eQI_Progressive, kWide},
    {eQVF_4K_UHD_24p, kUhd, 24, eQI_Progressive, kWide},
    {eQVF_4K_UHD_25p, kUhd, 25, eQI_Progressive, kWide},
    {eQVF_4K_UHD_2997p, kUhd, k2997, eQI_Progressive, kWide},
    {eQVF_4K_UHD_30p, kUhd, 30, eQI_Progressive, kWide},
    {eQVF_4K_DCI_2398p, kDci, k2398, eQI_Progressive, kDciAspect},
    {eQVF_4K_DCI_24p, kDci, 24, eQI_Progressive, kDciAspect},
    {eQVF_4K_DCI_25p, kDci, 25, eQI_Progressive, kDciAspect},
};

constexpr int kBaseFormatMask = 0xFF;
constexpr int kTwoViews = eQ3D_SideBySide | eQ3D_TopAndBottom;

// A stereo format answers like the format in its low byte.
const Standard& StandardOf(eQVideoFormat format) {
  const auto* found =
      std::find_if(std::begin(kStandards), std::end(kStandards),
                   [&](const Standard& s) { return s.format == (format & kBaseFormatMask); });
  return found == std::end(kStandards) ? kStandards[0] : *found;
}

// No match must stay exactly `eQVF_Custom`. With layout bits added it would no longer compare
// equal, and `DetectVideoFormat` would take it for a find.
eQVideoFormat WithLayout(eQVideoFormat format, int layout) {
  return format == eQVF_Custom ? format : static_cast<eQVideoFormat>(format | layout);
}

enum class Match { kRate, kRateAndInterlace };

// The order of the candidates decides when several share a rate. For 1080 lines at 25 frames, an
// open interlace yields 50i, which is listed before 25p; a progressive picture passes over 50i and
// yields 25p. A rate of 0 matches no candidate.
eQVideoFormat FirstMatch(const Q_VID_PROPS& props, Match match,
                         std::initializer_list<eQVideoFormat> candidates) {
  const bool any_interlace = match == Match::kRate || props.eInterlace == eQI_Default;
  for (const eQVideoFormat format : candidates) {
    const Standard& standard = StandardOf(format);
    if (RatesMatch(props.dblRate, standard.rate) &&
        (any_interlace || props.eInterlace == standard.interlace)) {
      return format;
    }
  }
  return eQVF_Custom;
}

eQVideoFormat DetectSingleView(const Q_VID_PROPS& props) {
  const int lines = Magnitude(props.nHeight);
  // For 1080 lines this accepts 1080 to 1125, the upper end being 1080 + 45. The width must match
  // exactly.
  const auto fills = [&](const Raster& raster, int fewest_lines) {
    return props.nWidth == raster.width && lines >= fewest_lines &&
           (raster.blanking_lines == 0 || lines <= fewest_lines + raster.blanking_lines);
  };
  const bool wide = VidPropsAspectRatio(props) > kWideScreenThreshold;
  // Two views squeezed into one ordinary frame cannot be told from the size, so the layout comes
  // from the props. The mask drops the full flag, which belongs to pictures of double size.
  const int layout = props.e3DFormat & kTwoViews;

  if (fills(kPal, kPal.height)) {
    return FirstMatch(props, Match::kRate, {wide ? eQVF_PAL_16x9 : eQVF_PAL});
  }
  if (fills(kNtsc, kShortNtscLines)) {
    return FirstMatch(props, Match::kRate, {wide ? eQVF_NTSC_16x9 : eQVF_NTSC, eQVF_NTSC_2398});
  }
  if (fills(kHd720, kHd720.height)) {
    return WithLayout(
        FirstMatch(props, Match::kRate, {eQVF_HD720_5994p, eQVF_HD720_60p, eQVF_HD720_50p}),
        layout);
  }
  // Where the props leave the interlace open, HD is taken for interlaced and UHD for progressive.
  if (fills(kHd1080, kHd1080.height)) {
    return WithLayout(
        FirstMatch(props, Match::kRateAndInterlace,
                   {eQVF_HD1080_2398p, eQVF_HD1080_24p, eQVF_HD1080_50i, eQVF_HD1080_25p,
                    eQVF_HD1080_5994i, eQVF_HD1080_2997p, eQVF_HD1080_60i, eQVF_HD1080_30p,
                    eQVF_HD1080_50p, eQVF_HD1080_5994p, eQVF_HD1080_60p}),
        layout);
  }
  if (fills(kUhd, kUhd.height)) {
    return FirstMatch(props, Match::kRateAndInterlace,
                      {eQVF_4K_UHD_2398p, eQVF_4K_UHD_24p, eQVF_4K_UHD_25p, eQVF_4K_UHD_2997p,
                       eQVF_4K_UHD_30p, eQVF_4K_UHD_50i, eQVF_4K_UHD_5994i, eQVF_4K_UHD_60i});
  }
  if (fills(kDci, kDci.height)) {
    return FirstMatch(props, Match::kRateAndInterlace,
                      {eQVF_4K_DCI_2398p, eQVF_4K_DCI_24p, eQVF_4K_DCI_25p});
  }
  return eQVF_Custom;
}

// The stereo format whose single view is `view`, unless that is a stereo format itself.
eQVideoFormat DetectPairOf(Q_VID_PROPS view, eQ3DFormat layout) {
  // A layout left in place would be added to an HD match, and the check below would then reject
  // it.
  view.e3DFormat = eQ3D_None;
  const eQVideoFormat format = DetectVideoFormat(view);
  // A UYVY picture of 3840 x 2160 at 60 frames shows why stereo is refused here. No UHD entry has
  // that rate, so it is halved to 3840 x 1080 and again to 1920 x 1080, which matches 1080 at 60p
  // side by side. Accepting that would mix two layouts in one format.
  return VideoFormat3DFlags(format) == eQ3D_None ? WithLayout(format, layout) : eQVF_Custom;
}

// No stereo format has views smaller than 720p.
eQVideoFormat DetectTwoViews(const Q_VID_PROPS& props) {
  Q_VID_PROPS view = props;
  if (props.nHeight >= 2 * kHd720.height) {
    // Blanking between the views survives the halving: 2205 lines become 1102, within the 1080 to
    // 1125 that a single view may have.
    view.nHeight /= 2;
    return DetectPairOf(view, eQ3D_FullTopAndBottom);
  }
  // Rows of twice the needed length mark one field of a larger picture, not two views.
  if (props.nWidth >= 2 * kHd720.width && props.nRowBytes < 2 * int64_t{VidPropsRowBytes(props)}) {
    // At 3840 x 1080 this leaves a view of 1920 x 1080.
    view.nWidth /= 2;
    return DetectPairOf(view, eQ3D_SideBySide);
  }
  return eQVF_Custom;
}

}  // namespace

Q_VID_PROPS VidPropsFromVideoFormat(eQVideoFormat format, eQFCC pixel_format) {
  const Standard& standard = StandardOf(format);
  const bool standard_definition = standard.raster.width == kPal.width;
  if (pixel_format == eQFCC_Default) pixel_format = standard_definition ? eQFCC_UYVY : eQFCC_HDYC;
  // Every bit of the full layout must be set for the size to double, so a squeezed layout keeps
  // the size of a single view. Full top-and-bottom 1080 gets 2160 lines.
  const auto views = [&](int layout) { return (format & layout) == layout ? 2 : 1; };
  const int lines = standard.raster.height * views(eQ3D_FullTopAndBottom);

  Q_VID_PROPS props = {};
  props.eVideoFormat = format;
  props.fccType = pixel_format;
  props.nWidth = standard.raster.width * views(eQ3D_FullSideBySide);
  // A positive RGB height would mean bottom-up rows, as `IsBottomUp` tells; the minus makes them
  // top-down.
  props.nHeight = IsRGBPixelFormat(pixel_format) ? -lines : lines;
  props.nRowBytes = RowBytesForWidth(pixel_format, props.nWidth);
  props.eInterlace = standard.interlace;
  props.nAspectX = standard.aspect.x;
  props.nAspectY = standard.aspect.y;
  props.dblRate = standard.rate;
  props.e3DFormat = VideoFormat3DFlags(format);
  return props;
}

eQInterlace VideoFormatInterlace(eQVideoFormat format) { return StandardOf(format).interlace; }

eQ3DFormat VideoFormat3DFlags(eQVideoFormat format) {
  return static_cast<eQ3DFormat>(format & (kTwoViews | eQ3D_FullFlag));
}

// The full flag alone does not make a layout stereo.
bool IsStereoLayout(eQ3DFormat layout) { return (layout & kTwoViews) != 0; }

eQVideoFormat DetectVideoFormat(const Q_VID_PROPS& props) {
  // The single view goes first because a UHD picture is also tall enough to be halved.
  const eQVideoFormat format = DetectSingleView(props);
  return format != eQVF_Custom ? format : DetectTwoViews(props);
}

bool RatesMatch(double a, double b) { return std::abs(a - b) < kRateTolerance; }

}  // namespace verdiq
