// What the overlay tests share: a factory, and what a target should show afterwards.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/frame_fixtures.h"

namespace verdiq {

inline constexpr Rgba kBackdrop = {60, 90, 120};

// `overlay` of a size with its top left corner at `left`, `top`, on the backdrop.
inline Painter Placed(const Painter& overlay, int width, int height, int left, int top) {
  return [=](int x, int y) {
    const bool inside = x >= left && x < left + width && y >= top && y < top + height;
    return inside ? overlay(x - left, y - top) : kBackdrop;
  };
}

// A share of `above` and the rest of the backdrop.
inline Rgba Mixed(Rgba above, double share) {
  const auto mix = [&](int a, int b) {
    return static_cast<int>(std::lround(a * share + b * (1 - share)));
  };
  return {mix(above.r, kBackdrop.r), mix(above.g, kBackdrop.g), mix(above.b, kBackdrop.b)};
}

inline std::vector<uint8_t> BytesOf(const TestFrame& frame) { return frame.Picture().bytes; }

class OverlayFrames : public testing::Test {
 protected:
  TestFrame Make(eQFCC format, int width, int height, const Painter& paint = Solid(kBackdrop)) {
    return MakeFrame(*factory_, format, width, height, paint);
  }

  static void SetInterlace(const TestFrame& frame, eQInterlace interlace) {
    Q_VID_PROPS props = frame.VideoProps();
    props.eInterlace = interlace;
    frame.SetVideoProps(props);
  }

  static HRESULT Draw(const TestFrame& target, const TestFrame& overlay, int x = 0, int y = 0,
                      double opacity = 1, const TestFrame& mask = {},
                      std::u16string_view props = {}) {
    return target.qv->QVOverlay(overlay.qv.Get(), mask.qv.Get(), x, y, opacity, Bstr(props),
                                nullptr);
  }

  ComPtr<IQFrames_I> factory_ = MakeFactory();
};

}  // namespace verdiq
