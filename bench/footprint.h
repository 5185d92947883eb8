// What a keyer holds, and what it still acquires once it has keyed its first frames.
#pragma once

#include <cstddef>

#include "studio.h"

namespace verdiq::bench {

struct Footprint {
  size_t held_bytes;          // On the heap and in private pages; pooled frames are shared.
  size_t largest_allocation;  // After the first frames.
  int threads_started;        // After the first frames.
};

// Of the hungriest 1080p keyer: sixteen threads, and sixteen keys that all suppress spill.
Footprint MeasureFootprint(Studio& studio);

}  // namespace verdiq::bench
