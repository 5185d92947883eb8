/*
 * Keys a picture one pixel at a time in plain arithmetic, as a yardstick for faster code. Keyed
 * takes the picture apart into fields, and KeyBand gives each a matte and corrects spill in its
 * colours. The matte is then softened field by field and written into the alpha, inverted if the
 * record asks for it; Premultiplied is a separate last step. Most integer work is done in 64 bits
 * and cut at fixed points to bytes or 16 bits, and those cuts are part of the result.
 */
#include "keying/reference_keyer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "pixels/color.h"
#include "pixels/convert_pixels.h"
#include "primitives/color_model.h"
#include "primitives/resize.h"

namespace verdiq::reference {
namespace {

int64_t ByteOf(uint32_t value, int index) { return value >> 8 * index & 255; }
int64_t Byte(int64_t value) { return std::clamp<int64_t>(value, 0, 255); }
int64_t SignedByte(int64_t value) { return std::clamp<int64_t>(value, -128, 127); }
int64_t Sat16(int64_t value) { return std::clamp<int64_t>(value, -32768, 32767); }

template <class T>
Plane PlaneOf(Grid<T>& grid) {
  return {reinterpret_cast<uint8_t*>(grid.cells.data()),
          static_cast<ptrdiff_t>(grid.width * sizeof(T)), grid.width, grid.height};
}

template <class T>
Grid<T> TakeRows(const Grid<T>& whole, int first, int step) {
  // Rounds up, so that the first field gets the odd row: 7 rows split into 4 and 3.
  Grid<T> part(whole.width, (whole.height - first + step - 1) / step);
  for (int y = 0; y < part.height; ++y) {
    std::copy_n(&whole.At(0, first + y * step), whole.width, &part.At(0, y));
  }
  return part;
}

template <class T>
void PutRows(const Grid<T>& part, int first, int step, Grid<T>& whole) {
  for (int y = 0; y < part.height; ++y) {
    std::copy_n(&part.At(0, y), whole.width, &whole.At(0, first + y * step));
  }
}

Matte KeyMatte(const Picture& colours, uint32_t value, uint32_t delta, int32_t smooth) {
  double radius[3];
  // A radius of 0 counts as 1, which keeps the divisions below defined.
  for (int i = 0; i < 3; ++i) radius[i] = std::max<int64_t>(ByteOf(delta, i), 1);
  const double product = std::pow(radius[0] * radius[1] * radius[2], 2);
  // The scale keeps the limit below 2^31 and the weights at 16382 or less. Radii of 16, 20 and 28
  // give weights of 16382, 10484 and 5349 and a limit of 4193792.
  double scale = std::max(0.001, std::floor(product / 2) / 1073741822.0);
  for (const double r : radius) scale = std::max(scale, product / (r * r) / 16382.0);

  const auto limit = static_cast<int64_t>(product / scale + 0.5);
  int64_t weight[3];
  double ends = 0;
  for (int i = 0; i < 3; ++i) {
    weight[i] = static_cast<int64_t>(product / (radius[i] * radius[i]) / scale + 0.5);
    ends += std::pow(radius[i] + smooth, 2) * weight[i];
  }
  const float span = static_cast<float>(std::floor(ends / 3)) - static_cast<float>(limit);
  // Where the distance is radius plus smooth range, averaged over the axes, the value under the
  // root below is span / 2. Divided by this ramp, its root gives 256, so the matte reaches its cap
  // of 255 about there.
  auto ramp = static_cast<float>(std::sqrt(2.0 * span) / 512.0);
  // A smooth range of 0 or less can make the span zero or negative, and then the root is 0 or not
  // a number. The negated test catches both and gives a hard edge.
  if (!(ramp > 0)) ramp = 0.001f;

  Matte matte(colours.width, colours.height);
  std::transform(colours.cells.begin(), colours.cells.end(), matte.cells.begin(), [&](Pixel p) {
    // Measures against an ellipsoid around the key colour; inside and on its surface the matte is
    // 0. With the radii above, a pixel 16 off in the first component gives 128 * 16382 - 2096896,
    // exactly 0.
    int64_t outside = -(limit / 2);
    for (int i = 0; i < 3; ++i) {
      const int64_t d = p[i] - std::clamp<int64_t>(ByteOf(value, i), 1, 254);
      // The square is halved as an integer, so a difference of 1 counts as none.
      outside += d * d / 2 * weight[i];
    }
    if (outside <= 0) return 0.0f;
    return std::min(255.0f, std::nearbyint(std::sqrt(static_cast<float>(outside)) / ramp));
  });
  return matte;
}

// fold(result, weight, value) over each inner pixel's neighbourhood, and then finish(result).
template <class Fold, class Finish>
Matte Filtered(const Matte& matte, int start, Fold fold, Finish finish) {
  // Starting from a copy leaves the border pixels as they were, and a matte without an interior
  // comes back unchanged.
  Matte filtered = matte;
  for (int y = 1; y < matte.height - 1; ++y) {
    for (int x = 1; x < matte.width - 1; ++x) {
      int result = start;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // The weight is 4 in the centre, 2 at the sides and 1 at the corners, 16 in all. Folds
          // that need no weight ignore it.
          result = fold(result, (2 - dx * dx) * (2 - dy * dy), matte.At(x + dx, y + dy));
        }
      }
      filtered.At(x, y) = finish(result);
    }
  }
  return filtered;
}

int Same(int value) { return value; }

Matte Dilated(const Matte& matte) {
  return Filtered(
      matte, 0, [](int a, int, int b) { return std::max(a, b); }, Same);
}

Matte Softened(const Matte& keyed, int edges) {
  Matte matte = keyed;
  for (int round = 1; round < edges; ++round) {
    const Matte eroded = Filtered(
        matte, 255, [](int a, int, int b) { return std::min(a, b); }, Same);
    // Multiplying by 455 / 4096 falls just short of dividing by 9, so a flat 255 comes out as 254
    // and each round also darkens.
    Matte next = Filtered(
        eroded, 0, [](int a, int, int b) { return a + b; },
        [](int sum) { return sum * 455 >> 12; });
    for (size_t i = 0; i < next.cells.size(); ++i) {
      // The blur may not lift a pixel above the matte that the keys gave it.
      next.cells[i] = std::min(next.cells[i], keyed.cells[i]);
    }
    // A round that changes nothing would repeat itself, so even a huge count ends here.
    if (next == matte) break;
    matte = next;
  }
  // The last blur has weights that add up to 16 and keeps flat areas at their value.
  return Filtered(
      matte, 0, [](int a, int weight, int b) { return a + weight * b; },
      [](int sum) { return sum / 16; });
}

// `pair` and `screen` are Y, U, Y, V.
void CorrectByCoefficients(const SINGLE_KEY& key, uint32_t screen, int64_t w, Pixel& pair) {
  // Luma is corrected around 0 and chroma around 128. At a weight of 0 the shift b is 0 and the
  // gain 127 / 128, so a luma of 200 still comes out as 198. The order of cuts to 16 bits decides
  // what extreme key values give.
  for (int i = 0; i < 4; ++i) {
    const bool chroma = i % 2 == 1;
    const int offset = chroma ? 128 : 0;
    // Widening before the negation keeps INT_MIN from overflowing.
    const int64_t pull = Sat16(chroma ? key.nCancelPower : -int64_t{key.nCancelPower} / 4);
    const int64_t gain = Sat16(chroma ? 2 * int64_t{key.nCancelChroma} : key.nCancelLuma);
    const int64_t b = Sat16((Sat16(w * pull) >> 7) * (ByteOf(screen, i) - offset)) >> 7;
    const int64_t g = std::max<int64_t>(0, 127 + (Sat16(w * gain) >> 7));
    pair[i] = Byte(offset + (Sat16((pair[i] - b - offset) * g) >> 7));
  }
}

void CorrectByScreen(const SINGLE_KEY& key, uint32_t screen, bool green, int64_t w, Pixel& pair) {
  // At a weight of 255 both chroma bytes keep to within 1 of their value. At 0 they become 255 and
  // 128 for a green screen, and 0 for any other.
  pair[1] = green ? 255 - ((255 - pair[1]) * w >> 8) : pair[1] * w >> 8;
  pair[3] = green ? 128 + ((pair[3] - 128) * w >> 8) : pair[3] * w >> 8;
  const int64_t rest = 255 - w;
  for (const int i : {1, 3}) {
    const int64_t t = key.nCancelPower * rest >> 6;
    const int64_t d = SignedByte(pair[i] - 128 - (((ByteOf(screen, i) - 128) * t + 255) >> 8));
    // Changes the size of d but not its sign: with an addend of -40, a d of -50 becomes -10 and
    // one of 30 becomes 0.
    const int64_t grown = ((d > 0) - (d < 0)) * Byte(std::abs(d) + (key.nCancelChroma * rest >> 7));
    const int64_t gain = std::max<int64_t>(0, (key.nCancelChroma * rest >> 6) + 255);
    pair[i] = 128 + SignedByte(green ? grown : (d * gain + 255) >> 8);
  }
  for (const int i : {0, 2}) {
    const int64_t s = key.nCancelLuma * rest >> 6;
    pair[i] = Byte(green ? pair[i] + s : (pair[i] * std::max<int64_t>(0, s + 255) + 255) >> 8);
  }
}

// Takes the first key's colour, whichever keys act. An RGB key already has red in its low byte;
// the other models are converted and swapped to reach the same order.
uint32_t ScreenColour(const CHROMA_KEY_RAW& record) {
  uint32_t value = record.arrKeys[0].nValue;
  const Plane pixel = {reinterpret_cast<uint8_t*>(&value), 4, 1, 1};
  if (record.eType == eCKT_HLS) HLSToRGB_Image(pixel, pixel);
  if (record.eType == eCKT_YUV) YUVToRGB_Image(pixel, pixel);
  return record.eType == eCKT_RGB ? value : SwapRB(value);
}

// The width is passed apart from the grid because a YUY2 cell holds two pixels: 71 columns lie in
// 36 cells.
Q_VID_PROPS PropsOf(const Picture& grid, eQFCC format, int width) {
  Q_VID_PROPS props = {};
  props.fccType = format;
  props.nWidth = width;
  props.nHeight = -grid.height;
  props.nRowBytes = 4 * grid.width;
  return props;
}

bool HasCancelValues(const SINGLE_KEY& key) {
  return key.nCancelPower || key.nCancelChroma || key.nCancelLuma || key.nCancelAlpha;
}

void SuppressSpill(Picture& picture, const Picture& colours, const CHROMA_KEY_RAW& record,
                   std::span<const SINGLE_KEY> keys) {
  std::vector<SINGLE_KEY> acting(keys.begin(), keys.end());
  // Keys with an nAlpha of 255 stay in, so a key that is off for the matte can still correct
  // spill.
  std::erase_if(acting, [](const SINGLE_KEY& key) { return !key.nDelta || key.nReverseKey > 0; });
  // Leaves before the way through YUY2, which alone would alter the colours.
  if (!record.bColorCancel || std::none_of(acting.begin(), acting.end(), HasCancelValues)) return;

  const uint32_t colour = ScreenColour(record);
  const uint32_t screen = ColorToYCbYCr601(colour);
  Picture pairs((picture.width + 1) / 2, picture.height);
  const Q_VID_PROPS rgb = PropsOf(picture, eQFCC_ARGB32, picture.width);
  const Q_VID_PROPS yuy2 = PropsOf(pairs, eQFCC_YUY2, picture.width);
  ConvertPixels(picture.cells.data(), pairs.cells.data(), rgb, yuy2);
  for (const SINGLE_KEY& key : acting) {
    // In mode 2 a key without cancel values acts as well, provided that another key has some.
    if (record.bColorCancel != 2 && !HasCancelValues(key)) continue;
    uint32_t radii = 0;
    // Widens each radius by the cancel range within a byte, so 16 and 30 make 46.
    for (int i = 0; i < 3; ++i) radii |= Byte(ByteOf(key.nDelta, i) + key.nCancelRange) << 8 * i;
    Matte weights = KeyMatte(colours, key.nValue, radii, 10);
    // The matte is 0 at the key colour; turned round, the weight is greatest there. Bit 2 of
    // nInverseKey leaves it as it comes.
    if (!(record.nInverseKey & 2)) {
      for (uint8_t& w : weights.cells) w = 255 - w;
    }
    // Spreads the weights by two pixels each way, so a row depends on rows up to two away.
    weights = Dilated(Dilated(weights));
    // Rounds down where the pairs round up, so the last column of an odd width gets no correction.
    Matte half(picture.width / 2, picture.height);
    Resizer().Resize(PlaneOf(weights), PlaneOf(half), 1, Interpolation::kLinear);
    for (int y = 0; y < half.height; ++y) {
      for (int x = 0; x < half.width; ++x) {
        if (record.bColorCancel == 2) {
          CorrectByScreen(key, screen, ByteOf(colour, 1) > ByteOf(colour, 2), half.At(x, y),
                          pairs.At(x, y));
        } else {
          CorrectByCoefficients(key, screen, half.At(x, y), pairs.At(x, y));
        }
      }
    }
  }
  ConvertPixels(pairs.cells.data(), picture.cells.data(), yuy2, rgb);
}

Matte KeyBand(Picture& band, const CHROMA_KEY_RAW& record) {
  std::vector<SINGLE_KEY> keys(record.arrKeys,
                               record.arrKeys + std::clamp(record.nKeysUsed, 0, 16));
  // The copy keeps the colours as they were in the key's model, since spill correction changes the
  // band but must take its weights from the original.
  Picture colours = band;
  for (Pixel& p : colours.cells) {
    if (record.eType == eCKT_RGB) std::swap(p[0], p[2]);
    if (record.eType == eCKT_HLS) p = ToHls(p);
    if (record.eType == eCKT_YUV) p = ToYuv(p);
  }
  Matte matte(band.width, band.height, 255);
  Matte reverse = matte;
  for (const SINGLE_KEY& key : keys) {
    if (key.nDelta == 0 || key.nAlpha == 255) continue;
    const Matte own = KeyMatte(colours, key.nValue, key.nDelta, key.nSmoothRange);
    Matte& combined = key.nReverseKey > 0 ? reverse : matte;
    const int64_t floor = key.nReverseKey > 0 ? 0 : std::max(key.nAlpha, 0);
    for (size_t i = 0; i < own.cells.size(); ++i) {
      // The smallest value wins, so one key is enough to make a pixel transparent. The floor is
      // added before the comparison and cannot lift the matte over 255.
      combined.cells[i] = std::min<int64_t>(combined.cells[i], own.cells[i] + floor);
    }
  }
  SuppressSpill(band, colours, record, keys);
  for (size_t i = 0; i < matte.cells.size(); ++i) {
    uint8_t& alpha = matte.cells[i];
    // Reverse keys give opacity back: a matte of 40 with a reverse value of 100 becomes 195, and
    // with 255 it stays 40.
    alpha = Byte(alpha + 255 - reverse.cells[i]);
    // Whether a clamp applies is decided by the full value, its level by the low byte alone: a
    // minimum of 300 acts as 44.
    if (record.nMinTransparent > 0 && alpha < (record.nMinTransparent & 255)) alpha = 0;
    if (record.nMaxTransparent < 255 && alpha > (record.nMaxTransparent & 255)) alpha = 255;
  }
  return matte;
}

}  // namespace

// Hue is scaled from 360 degrees to 255, and lightness and saturation follow it in the second and
// third byte. The bytes 60, 190, 50 give 88, 120, 149. Grey has no spread to divide by and keeps
// hue and saturation at 0.
Pixel ToHls(Pixel pixel) {
  const float r = pixel[2] / 255.0f, g = pixel[1] / 255.0f, b = pixel[0] / 255.0f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  const float l = (max + min) / 2, d = max - min;
  float h = 0, s = 0;
  if (max != min) {
    s = l <= 0.5f ? d / (max + min) : d / (2 - max - min);
    h = r == max ? (g - b) * 60 / d : g == max ? 120 + (b - r) * 60 / d : 240 + (r - g) * 60 / d;
    if (h < 0) h += 360;
  }
  const auto byte = [](float value) { return static_cast<uint8_t>(value + 0.499999f); };
  return {byte(h * 255 / 360), byte(l * 255), byte(s * 255), pixel[3]};
}

Pixel ToYuv(Pixel pixel) {
  const double y = 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
  // The true values are whole millionths; the nudge only puts exact halves on the upper side.
  const auto byte = [](double value) {
    // The cut to a byte is needed: 255, 0, 0 would give 285 in the third component.
    return static_cast<uint8_t>(Byte(std::lround(value + 1e-9)));
  };
  return {byte(y), byte(0.492 * (pixel[2] - y) + 128), byte(0.877 * (pixel[0] - y) + 128),
          pixel[3]};
}

Picture Keyed(Picture picture, const CHROMA_KEY_RAW& key, int fields) {
  Matte matte(picture.width, picture.height);
  // A picture of one row has no second field to key.
  for (int i = 0; i < std::min(fields, picture.height); ++i) {
    Picture field = TakeRows(picture, i, fields);
    PutRows(KeyBand(field, key), i, fields, matte);
    PutRows(field, i, fields, picture);
  }
  for (int i = 0; i < fields && key.nEdgesSmooth > 0; ++i) {
    // Each field is softened alone, so rows of different fields do not mix.
    PutRows(Softened(TakeRows(matte, i, fields), key.nEdgesSmooth), i, fields, matte);
  }
  for (size_t i = 0; i < matte.cells.size(); ++i) {
    // Bit 1 of nInverseKey inverts the finished matte, after clamps and softening.
    picture.cells[i][3] = key.nInverseKey & 1 ? 255 - matte.cells[i] : matte.cells[i];
  }
  return picture;
}

Picture Premultiplied(Picture picture) {
  for (Pixel& p : picture.cells) {
    for (int i = 0; i < 3; ++i) p[i] = std::lround(p[i] * p[3] / 255.0);
  }
  return picture;
}

}  // namespace verdiq::reference
