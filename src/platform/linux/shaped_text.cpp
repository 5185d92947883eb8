#include "platform/linux/shaped_text.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/unicode.h"

namespace verdiq {
namespace {

constexpr double kShapingSize = 128;
constexpr int kLightestWeight = PANGO_WEIGHT_THIN;
constexpr double kMaxWrapUnits = std::numeric_limits<int>::max() / 2.0;

// Pango keeps lengths in an int of 1/1024 pixel, and adds up the width of a whole paragraph before
// it breaks it into lines: at 128 pixels, one of about 36,000 characters passes 2^31 of them and
// comes out as a single line. When the longest paragraph may come near, the text is measured first
// at a size that no paragraph of that length can overflow, and shaped smaller when its widest
// paragraph would not fit at the usual size. No paragraph has more glyphs than bytes of UTF-8.
constexpr double kUnitBudget = std::numeric_limits<int>::max() / 4.0;
constexpr double kWidestGlyph = 8;  // Em squares, more than the widest glyphs of common fonts.
// What a measured paragraph may fill, besides the rounding of each of its advances to a unit.
constexpr double kMeasuredBudget = std::numeric_limits<int>::max() * 0.98;
constexpr double kSmallestShapingSize = 1.0 / 16;
// A paragraph too wide for Pango's units is wrapped in parts at the usual size. Each holds about
// this many lines, as long as the lines before it: Pango shapes again what follows each line that
// it breaks, which costs more the more lines a part has, and the last line of each part is laid out
// twice. The first part is short enough that glyphs of kWidestGlyph fill no more than kUnitBudget.
constexpr size_t kLinesInAPart = 4;
constexpr size_t kFirstPartBytes = 512;
constexpr size_t kShortestPart = 64;
// Parts of a few lines stay well within Pango's units only where lines are at most this wide.
constexpr double kWidestPartLine = std::numeric_limits<int>::max() / 8.0;
// What ends a paragraph for Pango, besides a line feed and a carriage return.
constexpr std::string_view kParagraphSeparator = "\u2029";

PangoStretch ToPangoStretch(int stretch) { return static_cast<PangoStretch>(stretch - 1); }

PangoStyle ToPangoStyle(FontStyle style) {
  if (style == FontStyle::kItalic) return PANGO_STYLE_ITALIC;
  return style == FontStyle::kOblique ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL;
}

// A narrow cut is often installed as a family of its own, which the stretch alone would not find.
std::string FamilyList(const TextFormat& format) {
  const std::string face = Utf16ToUtf8(format.face);
  return ToPangoStretch(format.stretch) < PANGO_STRETCH_NORMAL ? face + " Narrow," + face : face;
}

auto DescribeFont(const TextFormat& format, double shaping_size) {
  const TextLibraries& lib = Libraries();
  Owned<PangoFontDescription, &TextLibraries::pango_font_description_free> font(
      lib.pango_font_description_new());
  lib.pango_font_description_set_family(font.get(), FamilyList(format).c_str());
  lib.pango_font_description_set_absolute_size(font.get(), shaping_size * PANGO_SCALE);
  lib.pango_font_description_set_weight(
      font.get(), static_cast<PangoWeight>(std::max(format.weight, kLightestWeight)));
  lib.pango_font_description_set_stretch(font.get(), ToPangoStretch(format.stretch));
  lib.pango_font_description_set_style(font.get(), ToPangoStyle(format.style));
  return font;
}

// Left alone, Pango adds a hyphen where it has to break inside a word, a number or an address.
auto WithoutAddedHyphens() {
  const TextLibraries& lib = Libraries();
  Owned<PangoAttrList, &TextLibraries::pango_attr_list_unref> attributes(lib.pango_attr_list_new());
  lib.pango_attr_list_insert(attributes.get(), lib.pango_attr_insert_hyphens_new(false));
  return attributes;
}

// The share of the spare room that goes in front of the text.
double LeadingShare(TextAlignment alignment) {
  if (alignment == TextAlignment::kTrailing) return 1;
  return alignment == TextAlignment::kCenter ? 0.5 : 0;
}

double LeadingShare(ParagraphAlignment alignment) {
  if (alignment == ParagraphAlignment::kFar) return 1;
  return alignment == ParagraphAlignment::kCenter ? 0.5 : 0;
}

// Blanks at the end of a line do not count when it is aligned.
int WidthBeforeTrailingBlanks(PangoLayoutLine* line, std::string_view utf8, int full_width) {
  const std::string_view text = utf8.substr(line->start_index, line->length);
  const size_t visible = text.find_last_not_of(" \t") + 1;
  if (visible == text.size()) return full_width;
  int width = 0;
  Libraries().pango_layout_line_index_to_x(line, line->start_index + static_cast<int>(visible),
                                           /*trailing=*/false, &width);
  return width;
}

// In bytes.
size_t LongestParagraph(std::string_view utf8) {
  size_t longest = 0;
  size_t length = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' || utf8[i] == '\r' || utf8.substr(i).starts_with(kParagraphSeparator)) {
      length = 0;
      if (utf8[i] != '\n' && utf8[i] != '\r') i += kParagraphSeparator.size() - 1;
    } else {
      longest = std::max(longest, ++length);
    }
  }
  return longest;
}

// The largest size at most kShapingSize at which the widest paragraph stays within the budget, or
// 0 when there is none.
double ShapingSize(PangoContext* context, const TextLayout& layout, std::string_view utf8) {
  const auto glyphs = static_cast<double>(LongestParagraph(utf8));
  const double longest = glyphs * kWidestGlyph * PANGO_SCALE;
  if (longest * kShapingSize <= kUnitBudget) return kShapingSize;
  const double probe_size = kUnitBudget / longest;
  if (probe_size < kSmallestShapingSize) return 0;

  const TextLibraries& lib = Libraries();
  const Owned<PangoLayout> probe(lib.pango_layout_new(context));
  lib.pango_layout_set_font_description(probe.get(), DescribeFont(layout.format, probe_size).get());
  lib.pango_layout_set_auto_dir(probe.get(), false);
  lib.pango_layout_set_text(probe.get(), utf8.data(), static_cast<int>(utf8.size()));
  int width = 0;
  lib.pango_layout_get_size(probe.get(), &width, nullptr);
  // Each advance was rounded to a unit at the probe's size, and is rounded again at the size shaped
  // at: a paragraph of many narrow glyphs may be some percent wider than measured.
  const double widest = std::max(width, 1) + glyphs;
  if (widest * kShapingSize / probe_size + glyphs <= kMeasuredBudget) return kShapingSize;
  return std::max((kMeasuredBudget - glyphs) * probe_size / widest, probe_size);
}

}  // namespace

ShapedText::ShapedText(PangoContext* context, const TextLayout& layout)
    : pango_layout_(Libraries().pango_layout_new(context)), glyph_scale_(0) {
  const std::string utf8 = Utf16ToUtf8(layout.text);
  const double shaping_size = ShapingSize(context, layout, utf8);
  if (shaping_size == 0) return;
  glyph_scale_ = layout.format.size / kShapingSize;
  if (shaping_size < kShapingSize && BreakIntoParts(context, layout, utf8)) {
    paragraph_share_ = LeadingShare(layout.format.paragraph_alignment);
    SetBoxHeight(layout.box.height);
    return;
  }
  lines_.clear();
  parts_.clear();
  size_ = {};
  glyph_scale_ = layout.format.size / shaping_size;
  BreakIntoLines(pango_layout_.get(), layout, utf8, shaping_size);
  const GSList* entry = Libraries().pango_layout_get_lines_readonly(pango_layout_.get());
  for (; entry; entry = entry->next) {
    AppendLine(static_cast<PangoLayoutLine*>(entry->data), layout, utf8);
  }
  paragraph_share_ = LeadingShare(layout.format.paragraph_alignment);
  SetBoxHeight(layout.box.height);
}

void ShapedText::SetBoxHeight(double height) {
  const double top = (height - size_.height) * paragraph_share_;
  for (Line& line : lines_) line.y += top - top_;
  top_ = top;
}

void ShapedText::BreakIntoLines(PangoLayout* target, const TextLayout& layout,
                                std::string_view utf8, double shaping_size) {
  const TextLibraries& lib = Libraries();
  lib.pango_layout_set_font_description(target, DescribeFont(layout.format, shaping_size).get());
  // Paragraphs run from the left, whatever script they start with.
  lib.pango_layout_set_auto_dir(target, false);
  if (layout.format.word_wrap) {
    const double units = std::min(layout.box.width / ToPixels(1), kMaxWrapUnits);
    lib.pango_layout_set_width(target, static_cast<int>(units));
    lib.pango_layout_set_wrap(target, PANGO_WRAP_WORD_CHAR);
    lib.pango_layout_set_attributes(target, WithoutAddedHyphens().get());
    lib.pango_layout_set_justify(target, layout.format.alignment == TextAlignment::kJustified);
  }
  lib.pango_layout_set_text(target, utf8.data(), static_cast<int>(utf8.size()));
}

// Greedy wrapping breaks a line where it breaks whatever follows the line's end. So a part that
// ends before the paragraph does gives all its lines but the last as the whole paragraph would,
// and the next part starts where that last line did.
bool ShapedText::BreakIntoParts(PangoContext* context, const TextLayout& layout,
                                std::string_view utf8) {
  const TextLibraries& lib = Libraries();
  const double width = layout.box.width / ToPixels(1);
  if (!layout.format.word_wrap || width > kWidestPartLine) return false;
  size_t start = 0;
  size_t length = kFirstPartBytes;
  while (start < utf8.size()) {
    size_t end = std::min(start + length, utf8.size());
    // Not inside a character, nor between the two of a line break.
    while (end < utf8.size() && (utf8[end] & 0xC0) == 0x80) ++end;
    if (end < utf8.size() && utf8[end - 1] == '\r' && utf8[end] == '\n') ++end;
    const std::string_view part = utf8.substr(start, end - start);
    const bool last = end == utf8.size();

    Owned<PangoLayout> target(lib.pango_layout_new(context));
    BreakIntoLines(target.get(), layout, part, kShapingSize);
    const GSList* entry = lib.pango_layout_get_lines_readonly(target.get());
    int count = 0;
    for (const GSList* each = entry; each; each = each->next) ++count;
    if (!last && count == 1) {
      // Either all of it fits on one line, and a longer part will break, or it passed Pango's
      // units after all and came out as one line.
      PangoRectangle extent{};
      lib.pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(entry->data), nullptr,
                                        &extent);
      if (extent.width > width || extent.width < 0) return false;
      length *= 2;
      continue;
    }
    for (int i = 0; entry; entry = entry->next, ++i) {
      auto* line = static_cast<PangoLayoutLine*>(entry->data);
      if (!last && i == count - 1) {
        start += line->start_index;
        const auto line_bytes = static_cast<size_t>(line->start_index) / (count - 1);
        length = std::max(kLinesInAPart * line_bytes, kShortestPart);
        break;
      }
      AppendLine(line, layout, part);
    }
    parts_.push_back(std::move(target));
    if (last) break;
  }
  return true;
}

void ShapedText::AppendLine(PangoLayoutLine* glyphs, const TextLayout& layout,
                            std::string_view utf8) {
  PangoRectangle ink{};
  PangoRectangle extent{};  // Around the baseline, without the font's line gap.
  int height = 0;
  Libraries().pango_layout_line_get_extents(glyphs, &ink, &extent);
  Libraries().pango_layout_line_get_height(glyphs, &height);
  height = std::max(height, extent.height);
  const LineSpacing spacing = layout.format.line_spacing.value_or(
      LineSpacing{ToPixels(height), ToPixels(height - PANGO_DESCENT(extent))});

  const double spare =
      layout.box.width - ToPixels(WidthBeforeTrailingBlanks(glyphs, utf8, extent.width));
  lines_.push_back({glyphs, spare * LeadingShare(layout.format.alignment),
                    size_.height + spacing.baseline, -ToPixels(ink.y),
                    ToPixels(ink.y + ink.height)});
  size_.width = std::max(size_.width, ToPixels(extent.width));
  size_.height += spacing.height;
}

double ShapedText::ToPixels(int pango_units) const {
  return pango_units * glyph_scale_ / PANGO_SCALE;
}

}  // namespace verdiq
