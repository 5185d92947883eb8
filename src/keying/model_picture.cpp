/*
 * Converts four-byte RGB pictures to a key's colour model and back, a row at a time, and works out
 * the key box that covers all colours of a picked area. PickColors reads the area twice, first for
 * the range of each channel and then for the pixel farthest from the centre.
 */
#include "keying/model_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "primitives/color_model.h"
#include "primitives/saturate.h"

namespace verdiq {
namespace {

constexpr int kPickRadius = 10;
// A user's pick outweighs this many detected blocks in a merge.
constexpr double kPickHits = 50;

void ForEachModelPixel(eCK_Type model, ConstPlane rgb, const auto& visit) {
  // One converted row is reused throughout, so a large area needs no converted copy of itself.
  std::vector<uint8_t> row(size_t{kModelPixelBytes} * rgb.width);
  for (int y = 0; y < rgb.height; ++y) {
    ConvertToModel(model, rgb.Rows(y, 1), {row.data(), 0, rgb.width, 1});
    for (int x = 0; x < rgb.width; ++x) visit(ModelPixelAt(row.data(), x));
  }
}

}  // namespace

// The target must not overlap `rgb`, since each target row is cleared before its source row is
// read.
void ConvertToModel(eCK_Type model, ConstPlane rgb, Plane target) {
  for (int y = 0; y < rgb.height; ++y) {
    const Plane row = target.Rows(y, 1);
    const size_t bytes = size_t{kModelPixelBytes} * rgb.width;
    // The conversions leave the fourth bytes as they find them.
    std::memset(row.data, 0, bytes);
    if (model == eCKT_HLS) {
      RGBToHLS_Image(rgb.Rows(y, 1), row);
    } else if (model == eCKT_YUV) {
      RGBToYUV_Image(rgb.Rows(y, 1), row);
    } else {
      // Any other type is taken as RGB. Only the colour channels are copied, so the fourth bytes
      // stay 0.
      const uint8_t* source = rgb.Row(y);
      for (size_t at = 0; at < bytes; at += kModelPixelBytes) {
        std::memcpy(row.data + at, source + at, kColorChannels);
      }
    }
  }
}

void ConvertFromModel(eCK_Type model, ConstPlane picture, Plane rgb) {
  for (int y = 0; y < picture.height; ++y) {
    const Plane row = rgb.Rows(y, 1);
    // Copying first lets the conversion run in place on the target, and brings the fourth bytes
    // along.
    std::memcpy(row.data, picture.Row(y), size_t{kModelPixelBytes} * picture.width);
    if (model == eCKT_HLS) HLSToRGB_Image(row, row);
    if (model == eCKT_YUV) YUVToRGB_Image(row, row);
  }
}

KeyBox PickColors(eCK_Type model, ConstPlane rgb) {
  ByteRange range;
  ForEachModelPixel(model, rgb, [&](ModelPixel pixel) { range.Take(pixel); });
  ModelPixel centre{};
  ModelPixel radii{};
  for (int i = 0; i < kModelPixelBytes; ++i) {
    // The centre rounds down, so the distance to the high end is the longer one: 10 to 35 gives
    // centre 22 and radius 13, while the low end is 12 away.
    centre[i] = static_cast<uint8_t>((range.low[i] + range.high[i]) / 2);
    radii[i] = static_cast<uint8_t>(std::max(range.high[i] - centre[i], kPickRadius));
  }

  // A key is the ellipsoid inside its box, so colours towards the corners need longer radii.
  double farthest = 1;
  ForEachModelPixel(model, rgb, [&](ModelPixel pixel) {
    double distance = 0;
    for (int i = 0; i < kColorChannels; ++i) {
      const double steps = static_cast<double>(pixel[i] - centre[i]) / radii[i];
      distance += steps * steps;
    }
    // This is the squared distance, 1 on the ellipsoid's surface. Starting from 1 keeps the radii
    // from shrinking.
    farthest = std::max(farthest, distance);
  });
  for (int i = 0; i < kColorChannels; ++i) {
    // With radii of 20, a pixel 20 steps off in all three channels has distance 3, and the radii
    // become 34.64, rounded up to 35 so that it stays inside.
    radii[i] = SaturateByte(static_cast<int>(std::ceil(radii[i] * std::sqrt(farthest))));
  }

  KeyBox box = KeyBoxFromPixel(centre, radii);
  box.hits = kPickHits;
  return box;
}

}  // namespace verdiq
