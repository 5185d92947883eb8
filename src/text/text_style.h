// How a text is to look, read from its props.
#pragma once

#include <optional>

#include "foundation/xml_node.h"
#include "platform/text_painter.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// Font, wrapping, line spacing and alignment, mostly inherited from the node's ancestors. A `size`
// other than 0 replaces the prop: a positive one counts 24ths of the picture's height, a negative
// one pixels. None when no font can have that size.
std::optional<TextFormat> CreateTextFormat(double size, int picture_height,
                                           const XMLNodePtr& props);

// Colours, outline, corners and horizontal scale, from the node's own props. The position is left
// at 0.
TextPaint CreateTextPaint(const Q_VID_PROPS& picture, double font_size, const XMLNodePtr& props);

}  // namespace verdiq
