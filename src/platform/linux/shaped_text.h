// A text layout broken into lines by Pango and placed by DirectWrite's rules, so that a text lands
// in the same place on both systems.
#pragma once

#include <string_view>
#include <vector>

#include "platform/linux/text_libraries.h"
#include "platform/text_painter.h"

namespace verdiq {

class ShapedText {
 public:
  struct Line {
    PangoLayoutLine* glyphs;
    // Where its baseline starts, in pixels from the top left corner of the layout's box.
    double x;
    double y;
    // How far its glyphs reach above and below the baseline, in pixels.
    double ink_above;
    double ink_below;
  };

  ShapedText(PangoContext* context, const TextLayout& layout);

  // A text so long that no size lays it out within Pango's units has no lines.
  bool failed() const { return glyph_scale_ == 0; }

  // Moves the lines to where the paragraph alignment puts them in a box of this height.
  void SetBoxHeight(double height);

  const std::vector<Line>& lines() const { return lines_; }
  TextSize size() const { return size_; }

  // Glyphs are shaped at one size and scaled by this: unhinted outlines are the same at every size,
  // and Pango prints warnings for the very small and the very large.
  double glyph_scale() const { return glyph_scale_; }

 private:
  void BreakIntoLines(PangoLayout* target, const TextLayout& layout, std::string_view utf8,
                      double shaping_size);
  bool BreakIntoParts(PangoContext* context, const TextLayout& layout, std::string_view utf8);
  void AppendLine(PangoLayoutLine* glyphs, const TextLayout& layout, std::string_view utf8);
  double ToPixels(int pango_units) const;

  Owned<PangoLayout> pango_layout_;
  std::vector<Owned<PangoLayout>> parts_;  // Hold the lines of a text laid out in parts.
  double glyph_scale_;
  double paragraph_share_ = 0;  // Of the spare height, above the text.
  double top_ = 0;
  std::vector<Line> lines_;
  TextSize size_;
};

}  // namespace verdiq
