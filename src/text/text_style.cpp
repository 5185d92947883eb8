#include "text/text_style.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include "foundation/colors.h"
#include "foundation/props.h"
#include "pixels/video_props.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

constexpr double kSizesPerPictureHeight = 24;
constexpr double kOutlinesPerPictureHeight = 240;
constexpr int kBoldWeight = 700;
constexpr int kUnitWeight = 500;
constexpr int kMaxWeight = 999;
constexpr int kUnitStretch = 5;
constexpr int kMaxStretch = 9;
constexpr double kDefaultBaseline = 0.8;
constexpr double kMinFontSize = 1e-6;
constexpr double kMinAspect = 0.001;
// Keeps the products of a few props finite; nothing that large can be seen.
constexpr double kHuge = 1e6;

template <typename Value>
struct Option {
  std::u16string_view name;
  Value value;
};

constexpr Option<TextAlignment> kAlignments[] = {
    {u"left", TextAlignment::kLeading},    {u"right", TextAlignment::kTrailing},
    {u"center", TextAlignment::kCenter},   {u"justify", TextAlignment::kJustified},
    {u"leading", TextAlignment::kLeading}, {u"trailing", TextAlignment::kTrailing},
};

constexpr Option<ParagraphAlignment> kParagraphAlignments[] = {
    {u"top", ParagraphAlignment::kNear},      {u"bottom", ParagraphAlignment::kFar},
    {u"center", ParagraphAlignment::kCenter}, {u"near", ParagraphAlignment::kNear},
    {u"far", ParagraphAlignment::kFar},
};

// Unlike std::clamp, this also turns "not a number" into one.
double Limit(double value, double low, double high) {
  return std::fmin(std::fmax(value, low), high);
}

std::u16string GetObjectPropString(const XMLNodePtr& props, std::u16string_view name,
                                   std::u16string_view absent) {
  const std::optional<PropValue> value = FindInheritedAttribute(props, name);
  return value ? value->GetText() : std::u16string(absent);
}

bool GetObjectPropBool(const XMLNodePtr& props, std::u16string_view name, bool absent) {
  const std::optional<PropValue> value = FindInheritedAttribute(props, name);
  return value ? value->AsBool() : absent;
}

double GetObjectPropDouble(const XMLNodePtr& props, std::u16string_view name, double absent) {
  const std::optional<PropValue> value = FindInheritedAttribute(props, name);
  return value ? value->AsDouble() : absent;
}

// An absent or unknown name gives the first option.
template <typename Value, size_t kCount>
Value GetObjectPropOption(const XMLNodePtr& props, std::u16string_view name,
                          const Option<Value> (&options)[kCount]) {
  const std::u16string text = GetObjectPropString(props, name, u"");
  for (const Option<Value>& option : options) {
    if (EqualsIgnoreCase(text, option.name)) return option.value;
  }
  return options[0].value;
}

// Without the prop, an enclosing element such as <b> switches the style on.
bool HasStyle(const XMLNodePtr& props, std::u16string_view name, std::u16string_view element) {
  return GetObjectPropBool(props, name, FindAncestorByName(props, element) != nullptr);
}

int ReadScaled(const XMLNodePtr& props, std::u16string_view name, int unit, int most) {
  return static_cast<int>(Limit(std::round(unit * GetObjectPropDouble(props, name, 1)), 1, most));
}

FontStyle ReadFontStyle(const XMLNodePtr& props) {
  if (HasStyle(props, u"italic", u"i")) return FontStyle::kItalic;
  return HasStyle(props, u"oblique", u"o") ? FontStyle::kOblique : FontStyle::kNormal;
}

std::optional<LineSpacing> ReadLineSpacing(const XMLNodePtr& props, double font_size) {
  const double factor = GetPropDouble(props, u"line-spacing", -1);
  if (!(factor >= 0)) return std::nullopt;
  const double height = std::fmin(factor * font_size, kHuge);
  const double baseline = GetObjectPropDouble(props, u"baseline", kDefaultBaseline);
  return LineSpacing{height, Limit(height * baseline, -kHuge, kHuge)};
}

PaintColor ToPaintColor(uint32_t color) {
  const auto channel = [&](int byte) { return static_cast<float>(color >> 8 * byte & 0xFF) / 255; };
  return {channel(0), channel(1), channel(2), channel(3)};
}

}  // namespace

std::optional<TextFormat> CreateTextFormat(double size, int picture_height,
                                           const XMLNodePtr& props) {
  if (size == 0) size = GetObjectPropDouble(props, u"size", 1);
  TextFormat format;
  format.size = size < 0 ? -size : size * picture_height / kSizesPerPictureHeight;
  if (!(format.size >= kMinFontSize && format.size <= kMaxTextExtent)) return std::nullopt;
  format.face = GetObjectPropString(props, u"face", u"Arial");
  format.weight = HasStyle(props, u"bold", u"b")
                      ? kBoldWeight
                      : ReadScaled(props, u"weight", kUnitWeight, kMaxWeight);
  format.stretch = ReadScaled(props, u"stretch", kUnitStretch, kMaxStretch);
  format.style = ReadFontStyle(props);
  format.word_wrap = GetObjectPropBool(props, u"word-wrap", true);
  format.line_spacing = ReadLineSpacing(props, format.size);
  format.alignment = GetObjectPropOption(props, u"align", kAlignments);
  format.paragraph_alignment = GetObjectPropOption(props, u"vert-align", kParagraphAlignments);
  return format;
}

TextPaint CreateTextPaint(const Q_VID_PROPS& picture, double font_size, const XMLNodePtr& props) {
  const double pixel_aspect = GetPropDouble(props, u"pixel-ar", PixelAspectRatio(picture));
  const double char_width = std::fmax(GetPropDouble(props, u"char-width", 1), kMinAspect);
  const double outline_unit = std::fabs(picture.nHeight) / kOutlinesPerPictureHeight;

  TextPaint paint;
  paint.x_scale = 1 / Limit(pixel_aspect / char_width, kMinAspect, kHuge);
  paint.color = ToPaintColor(ParseColor(GetPropString(props, u"color", u"white")));
  paint.outline_color = ToPaintColor(ParseColor(GetPropString(props, u"outline-color", u"black")));
  paint.outline_width = Limit(GetPropDouble(props, u"outline") * outline_unit, 0, kHuge);
  paint.background = ToPaintColor(GetPropColor(props, u"bg-color"));
  paint.corner_radius = Limit(GetPropDouble(props, u"bg-corners") * font_size / 2, 0, kHuge);
  return paint;
}

}  // namespace verdiq
