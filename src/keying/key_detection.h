// Finds a green or blue screen: lays a grid over a picture and collects the colours of the blocks
// that are even and have a screen's colour.
#pragma once

#include <cstdint>

#include "keying/key_boxes.h"
#include "primitives/plane.h"

namespace verdiq {

struct DetectOptions {
  eCK_Type model = eCKT_HLS;
  int32_t max_keys = 1;
  int32_t blocks = 48;      // Each way; at least 1.
  int32_t threshold = 16;   // How far neighbours in an even block may differ, for each channel.
  double key_diff = 1;      // Whole steps by which a block may differ from the others; 0: any.
  bool mark_blocks = true;  // Brightens the blocks that were taken.
};

// The screen's colours in `picture`, which is in the options' model. Empty when it shows none.
KeyBoxList DetectKeyBlocks(Plane picture, const DetectOptions& options);

}  // namespace verdiq
