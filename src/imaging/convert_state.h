// The scratch memory, scaling tables and band workers of the conversion engine.
#pragma once

#include <array>

#include "imaging/convert_context.h"
#include "imaging/planar_resize.h"

namespace verdiq {

// It starts out empty and grows with use. One conversion runs on it at a time.
struct FrameConvertState {
  PlanarScratch planar;
  // For pictures that cannot be cut in their own format: see `FormatToCut`.
  ScratchPair stereo_views;
  ScratchPair matched_lines;
  ScratchPair fitted;
  // One for each `ScaleMode`, so that alternating between fields rebuilds no table.
  std::array<ConvertContext, 4> contexts;
};

}  // namespace verdiq
