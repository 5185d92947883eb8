// Working memory in the shape of a plane, which is kept from frame to frame.
#pragma once

#include <cstdint>

#include "foundation/blob_holder.h"
#include "platform/result.h"
#include "primitives/plane.h"

namespace verdiq {

class ScratchPlane {
 public:
  // A plane of unknown content whose rows start on cache lines; it replaces the one given before.
  // The memory grows as needed and never shrinks. Throws when there is none.
  Plane Shape(int width, int height, int pixel_bytes = 1) {
    constexpr int64_t kCacheLine = 64;
    const int64_t stride =
        (int64_t{width} * pixel_bytes + kCacheLine - 1) / kCacheLine * kCacheLine;
    if (const HRESULT result = memory_.Allocate(stride * height); FAILED(result)) {
      throw ResultError(result);
    }
    return {memory_.GetPtr(), stride, width, height};
  }

 private:
  CBLOBHolder<> memory_;
};

}  // namespace verdiq
