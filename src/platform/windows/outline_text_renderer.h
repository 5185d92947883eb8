// Draws a DirectWrite layout with an outline, which Direct2D's own text drawing cannot do.
#pragma once

#include <d2d1.h>
#include <dwrite.h>

namespace verdiq {

// A renderer for one draw of one layout on `target`. It turns glyphs, underlines and strikethroughs
// into geometry, strokes that with `outline_brush` and then fills it with `text_brush`.
HRESULT CreateOutlineTextRenderer(IDWriteTextRenderer** renderer, ID2D1Factory* factory,
                                  ID2D1RenderTarget* target, ID2D1Brush* outline_brush,
                                  ID2D1Brush* text_brush, float stroke_width);

}  // namespace verdiq
