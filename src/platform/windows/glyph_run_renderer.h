// Draws a DirectWrite layout's glyph runs as Direct2D's own text drawing does, a piece at a time.
#pragma once

#include <d2d1.h>
#include <dwrite.h>

namespace verdiq {

// A renderer for one draw of one layout on `target`. Direct2D draws nothing of a glyph run wider
// than the largest bitmap that it makes, so a long run is drawn in pieces narrower than that, and
// the pieces that lie off the target are left out.
HRESULT CreateGlyphRunRenderer(IDWriteTextRenderer** renderer, ID2D1RenderTarget* target,
                               ID2D1Brush* brush);

}  // namespace verdiq
