// The scratch memory, scaling tables and band workers of the conversion engine.
#pragma once

#include <array>

#include "imaging/convert_context.h"
#include "imaging/planar_resize.h"

namespace verdiq {

// It starts out empty and grows with use. One conversion runs on it at a time.
struct FrameConvertState {
  PlanarScratch planar;
  // 8-bit copies of v210 pictures that are split in the middle of a pixel group.
  PictureScratch stereo_source;
  PictureScratch stereo_target;
  PictureScratch cropped_source;
  PictureScratch boxed_target;
  // One for each `ScaleMode`, so that alternating between fields rebuilds no table.
  std::array<ConvertContext, 4> contexts;
};

}  // namespace verdiq
