#include "pixels/video_props.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_format.h"

namespace verdiq {
namespace {

constexpr int kMostStandardDefinitionLines = 625;
constexpr double kDefaultAspectRatio = 16.0 / 9;

// The absolute value; that of the lowest integer, which has none, is the highest.
int64_t AbsoluteValue(int64_t value) {
  return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                      : std::abs(value);
}

struct Fraction {
  int64_t numerator, denominator;
};

// The fraction with both terms from 1 to `limit` that lies nearest to x / y (both at least 1).
//
// Walks the Stern-Brocot tree between two bounds, `low` < x / y < `high`, that are neighbours: no
// fraction between them has smaller terms than their mediant. Each turn moves one bound toward
// x / y for as many steps at once as keep it on its side and its terms within the limit. When the
// mediant is past the limit, no fraction within it lies between the bounds, so one of the two is
// the nearest. Products of terms and differences need up to 94 bits.
Fraction NearestFraction(int64_t x, int64_t y, int64_t limit) {
  const int64_t common = std::gcd(x, y);
  x /= common;
  y /= common;
  if (x <= limit && y <= limit) return {x, y};

  using Wide = __int128;
  Fraction low = {0, 1};
  Fraction high = {1, 0};
  // Steps that a bound can take toward the other before one of its terms passes the limit.
  const auto steps_within_limit = [limit](const Fraction& from, const Fraction& toward) {
    int64_t steps = std::numeric_limits<int64_t>::max();
    if (toward.numerator > 0) steps = (limit - from.numerator) / toward.numerator;
    if (toward.denominator > 0) {
      steps = std::min(steps, (limit - from.denominator) / toward.denominator);
    }
    return steps;
  };
  for (bool moved = true; moved;) {
    moved = false;
    // y × b × (x / y − a / b) and y × d × (c / d − x / y): both above 0, as x / y in lowest terms
    // has a term past the limit and so equals neither bound.
    Wide below = Wide{x} * low.denominator - Wide{y} * low.numerator;
    Wide above = Wide{y} * high.numerator - Wide{x} * high.denominator;
    // (a + k c) / (b + k d) stays below x / y while k × above < below.
    if (const int64_t k = static_cast<int64_t>(
            std::min<Wide>((below - 1) / above, steps_within_limit(low, high)));
        k > 0) {
      low = {low.numerator + k * high.numerator, low.denominator + k * high.denominator};
      below = Wide{x} * low.denominator - Wide{y} * low.numerator;
      moved = true;
    }
    // (c + k a) / (d + k b) stays above x / y while k × below < above.
    if (const int64_t k = static_cast<int64_t>(
            std::min<Wide>((above - 1) / below, steps_within_limit(high, low)));
        k > 0) {
      high = {high.numerator + k * low.numerator, high.denominator + k * low.denominator};
      moved = true;
    }
  }
  // 0 / 1 and 1 / 0 are no shapes: x / y is then below 1 / limit or above limit / 1.
  if (low.numerator == 0) return high;
  if (high.denominator == 0) return low;
  // x / y − a / b against c / d − x / y, both times y × b × d. On a tie the bound with the smaller
  // terms, which is the simpler shape, wins: the smaller second term, or with equal ones (both 1)
  // the lower.
  const Wide below = (Wide{x} * low.denominator - Wide{y} * low.numerator) * high.denominator;
  const Wide above = (Wide{y} * high.numerator - Wide{x} * high.denominator) * low.denominator;
  if (below != above) return below < above ? low : high;
  return high.denominator < low.denominator ? high : low;
}

bool HasAspect(const Q_VID_PROPS& props) { return props.nAspectX != 0 && props.nAspectY != 0; }

void KeepOwnValues(const Q_VID_PROPS& own, Q_VID_PROPS& named) {
  if (own.nWidth != 0) {
    named.nWidth = own.nWidth;
    named.nRowBytes = RowBytesForWidth(named.fccType, own.nWidth);
  }
  // A height of 1 or -1 only chooses the row order.
  if (Magnitude(own.nHeight) >= 2) named.nHeight = own.nHeight;
  if (own.nRowBytes != 0) named.nRowBytes = own.nRowBytes;
  if (own.eInterlace != eQI_Default) named.eInterlace = own.eInterlace;
  if (HasAspect(own)) {
    named.nAspectX = own.nAspectX;
    named.nAspectY = own.nAspectY;
  }
}

// False when the props' format does not exist.
bool CompleteFromNamedFormat(Q_VID_PROPS& props, bool fill) {
  Q_VID_PROPS named = VidPropsFromVideoFormat(props.eVideoFormat, props.fccType);
  if (named.dblRate == 0) return false;
  named.eScaleType = props.eScaleType;
  if (props.nHeight != 0) named.nHeight = WithSignOf(props.nHeight, Magnitude(named.nHeight));
  if (!fill) KeepOwnValues(props, named);
  props = named;
  return true;
}

void SettleOpenValues(Q_VID_PROPS& props) {
  if (props.eInterlace != eQI_Field1First && props.eInterlace != eQI_Field2First) {
    props.eInterlace = eQI_Progressive;
  }
  if (props.fccType == eQFCC_Default) {
    const bool standard_definition = Magnitude(props.nHeight) <= kMostStandardDefinitionLines;
    props.fccType = standard_definition ? eQFCC_UYVY : eQFCC_HDYC;
  }
}

bool ShowAlike(const Q_VID_PROPS& a, const Q_VID_PROPS& b) {
  if (HasAspect(a) && HasAspect(b) && (a.nAspectX != b.nAspectX || a.nAspectY != b.nAspectY)) {
    return false;
  }
  if (a.fccType != b.fccType || a.nWidth != b.nWidth || a.nHeight != b.nHeight ||
      a.eInterlace != b.eInterlace) {
    return false;
  }
  if (a.eVideoFormat != eQVF_Custom && a.eVideoFormat == b.eVideoFormat) return true;
  return RatesMatch(a.dblRate, b.dblRate) && a.e3DFormat == b.e3DFormat &&
         a.eScaleType == b.eScaleType;
}

}  // namespace

eQVideoFormat NormalizeVidProps(Q_VID_PROPS& props, bool fill) {
  if (props.eVideoFormat == eQVF_Disabled) return eQVF_Disabled;
  if (!HasAspect(props)) props.nAspectX = props.nAspectY = 0;

  if (props.eVideoFormat == eQVF_Custom) {
    props.eVideoFormat = DetectVideoFormat(props);
  } else if (!CompleteFromNamedFormat(props, fill)) {
    return eQVF_Custom;
  }
  const eQ3DFormat layout = VideoFormat3DFlags(props.eVideoFormat);
  if (IsStereoLayout(layout)) props.e3DFormat = layout;
  if (fill && props.nWidth >= 1 && props.nHeight != 0) SettleOpenValues(props);
  props.nRowBytes = std::max(props.nRowBytes, VidPropsRowBytes(props));
  return props.eVideoFormat;
}

Q_VID_PROPS NormalizedVidProps(Q_VID_PROPS props) {
  NormalizeVidProps(props);
  return props;
}

bool HasShortRows(const Q_VID_PROPS& props) {
  return props.nRowBytes > 0 && NormalizedVidProps(props).nRowBytes > props.nRowBytes;
}

Q_VID_PROPS WithCompleteLayout(Q_VID_PROPS props) {
  const Q_VID_PROPS complete = NormalizedVidProps(props);
  props.fccType = complete.fccType;
  props.nWidth = complete.nWidth;
  props.nHeight = complete.nHeight;
  props.nRowBytes = complete.nRowBytes;
  return props;
}

Q_VID_PROPS VidPropsInFormat(const Q_VID_PROPS& props, eQFCC format) {
  const Q_VID_PROPS complete = NormalizedVidProps(props);
  const int32_t lines = Magnitude(complete.nHeight);
  Q_VID_PROPS result = props;
  result.fccType = format;
  result.nWidth = complete.nWidth;
  result.nHeight = IsRGBPixelFormat(format) ? -lines : lines;
  result.nRowBytes = RowBytesForWidth(format, complete.nWidth);
  return result;
}

Q_VID_PROPS ResolveVidPropsDefaults(Q_VID_PROPS requested, const Q_VID_PROPS& reference) {
  if (requested.fccType == eQFCC_Default) requested.fccType = reference.fccType;
  if (requested.fccType == eQFCC_Default) requested.fccType = eQFCC_UYVY;
  if (requested.eScaleType == eQST_Default) requested.eScaleType = reference.eScaleType;
  if (requested.eInterlace == eQI_Default) requested.eInterlace = reference.eInterlace;
  if (requested.nWidth == 0 || requested.nHeight == 0) {
    requested.nWidth = reference.nWidth;
    requested.nHeight = reference.nHeight;
    requested.nRowBytes = 0;
  }
  if (requested.nAspectX == 0 || requested.nAspectY == 0) {
    requested.nAspectX = reference.nAspectX;
    requested.nAspectY = reference.nAspectY;
  }
  if (requested.dblRate <= 0) requested.dblRate = reference.dblRate;
  if (requested.nRowBytes == 0) {
    requested.nRowBytes = RowBytesForWidth(requested.fccType, requested.nWidth);
  }
  return requested;
}

bool IsVideoPropsValid(const Q_VID_PROPS& props) {
  return props.eVideoFormat != eQVF_Custom ||
         (props.nWidth >= 1 && props.nHeight != 0 && props.nRowBytes != 0 && props.fccType != 0);
}

bool VideoPropsEqual(const Q_VID_PROPS& a, const Q_VID_PROPS& b, PropsMatch strictness) {
  const Q_VID_PROPS x = NormalizedVidProps(a);
  const Q_VID_PROPS y = NormalizedVidProps(b);
  if (strictness == PropsMatch::kWhole) return ShowAlike(x, y);
  return x.nWidth == y.nWidth && Magnitude(x.nHeight) == Magnitude(y.nHeight) &&
         (strictness < PropsMatch::kSizeAndFormat || x.fccType == y.fccType) &&
         (strictness < PropsMatch::kSizeFormatAndRowBytes || x.nRowBytes == y.nRowBytes);
}

bool IsBottomUp(const Q_VID_PROPS& props) {
  return IsRGBPixelFormat(props.fccType) && props.nHeight > 0;
}

int VidPropsFieldOrder(const Q_VID_PROPS& props) {
  const eQInterlace interlace =
      props.eInterlace == eQI_Default ? VideoFormatInterlace(props.eVideoFormat) : props.eInterlace;
  if (interlace == eQI_Field1First) return 1;
  return interlace == eQI_Field2First ? -1 : 0;
}

double VidPropsAspectRatio(const Q_VID_PROPS& props) {
  if (props.nAspectX > 0 && props.nAspectY > 0) {
    return static_cast<double>(props.nAspectX) / props.nAspectY;
  }
  if (props.nHeight == 0) return kDefaultAspectRatio;
  return static_cast<double>(props.nWidth) / Magnitude(props.nHeight);
}

double PixelAspectRatio(const Q_VID_PROPS& props) {
  if (props.nWidth < 1) return 1.0;
  return VidPropsAspectRatio(props) * Magnitude(props.nHeight) / props.nWidth;
}

void SetAspect(Q_VID_PROPS& props, int64_t x, int64_t y) {
  constexpr int64_t kLargestTerm = std::numeric_limits<int16_t>::max();
  const Fraction shape = NearestFraction(std::max<int64_t>(AbsoluteValue(x), 1),
                                         std::max<int64_t>(AbsoluteValue(y), 1), kLargestTerm);
  props.nAspectX = static_cast<int16_t>(shape.numerator);
  props.nAspectY = static_cast<int16_t>(shape.denominator);
}

int32_t VidPropsRowBytes(const Q_VID_PROPS& props) {
  return IsPackedPixelFormat(props.fccType) ? RowBytesForWidth(props.fccType, props.nWidth) : 0;
}

int32_t VidPropsPixelsPerRow(const Q_VID_PROPS& props) {
  return IsPackedPixelFormat(props.fccType) ? PixelsPerRow(props.fccType, props.nRowBytes) : 0;
}

int32_t VideoBufferSize(const Q_VID_PROPS& props) {
  const bool incomplete = props.nRowBytes == 0 || props.nHeight == 0;
  const Q_VID_PROPS sized = incomplete ? NormalizedVidProps(props) : props;
  const int64_t first_plane =
      SizeOrZero(int64_t{Magnitude(sized.nRowBytes)} * Magnitude(sized.nHeight));
  const int bits_per_luma_byte =
      IsPlanarPixelFormat(sized.fccType) ? BitsPerPixel(sized.fccType) : 8;
  return SizeOrZero(first_plane * bits_per_luma_byte / 8);
}

}  // namespace verdiq
