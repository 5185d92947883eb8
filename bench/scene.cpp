/*
 * Paints the picture that the benchmarks key, and builds keys that fit it. PaintScene asks
 * ColourAt for each pixel, which lays hair, torso and head over a lit screen, and then adds seeded
 * noise, so the same size and take give the same pixels. The keys start from SceneKey, whose
 * centre comes from the same kScreen as the painted screen; the other three change some of its
 * fields.
 */
#include "scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace verdiq::bench {
namespace {

using Colour = std::array<float, 3>;  // Red, green, blue.

constexpr Colour kScreen = {50, 180, 70};
constexpr Colour kSkin = {215, 160, 125};
constexpr Colour kHair = {85, 55, 35};
constexpr Colour kCloth = {150, 60, 110};
constexpr int kNoise = 6;

Colour Mix(const Colour& from, const Colour& to, float share) {
  // Callers pass shares outside 0 to 1 and rely on this clamp to leave one colour or the other
  // whole.
  const float t = std::clamp(share, 0.0f, 1.0f);
  return {std::lerp(from[0], to[0], t), std::lerp(from[1], to[1], t), std::lerp(from[2], to[2], t)};
}

Colour Lit(const Colour& colour, float light) {
  return {colour[0] * light, colour[1] * light, colour[2] * light};
}

// About how far a point lies inside an ellipse around the origin.
float Depth(float x, float y, float half_width, float half_height) {
  // Zero on the outline and negative outside: with half axes of 0.19 and 0.22, the centre gives
  // 0.19, and x = 0.285 gives (1 - 1.5) * 0.19 = -0.095.
  return (1 - std::sqrt(x * x / (half_width * half_width) + y * y / (half_height * half_height))) *
         std::min(half_width, half_height);
}

// A body has a soft edge, and near that the screen spills onto it.
Colour Cover(const Colour& behind, const Colour& body, float depth) {
  constexpr float kEdge = 0.004f;
  constexpr float kSpillDepth = 0.03f;
  // The spill's share is 0.3 at the outline, 0.15 at depth 0.015 and none from 0.03 on; the body
  // is opaque from depth 0.004.
  return Mix(behind, Mix(body, kScreen, 0.3f * (1 - depth / kSpillDepth)), depth / kEdge);
}

// Fine strands of different lengths stand off the head.
Colour WithHair(const Colour& behind, float x, float y, float head_depth) {
  constexpr float kLongest = 0.09f;
  if (head_depth < -kLongest) return behind;
  // Before the bend by depth, zero points straight up. Below the head the angle jumps by a full
  // turn, which leaves no seam because 37 and 260 are whole numbers.
  const float angle = std::atan2(x, -y) + 2 * head_depth;
  const float length = kLongest * (0.65f + 0.35f * std::sin(37 * angle));
  return Mix(behind, kHair, (1 + head_depth / length) * (0.8f + 0.9f * std::sin(260 * angle)));
}

// The unit is the picture's height, and x counts from its middle.
Colour ColourAt(float x, float y, float sway) {
  const float lamp = 1.1f - 0.2f * x * x - 0.12f * y + 0.03f * std::sin(5 * x + 3 * y);
  Colour colour = Lit(kScreen, lamp);
  // Comes after the lamp, so that the light stays with the screen while the subject moves.
  x -= sway;
  const float head = Depth(x, y - 0.33f, 0.19f, 0.22f);
  const float torso = Depth(x, y - 1, 0.54f, 0.5f);
  colour = WithHair(colour, x, y - 0.33f, head);
  if (torso > 0) {
    const float weave = 0.85f + 0.2f * std::sin(150 * x) * std::sin(170 * y);
    colour = Cover(colour, Lit(kCloth, weave), torso);
  }
  // Hair rims the face: only hair up to depth 0.04, half skin at 0.05, only skin from 0.06.
  if (head > 0) colour = Cover(colour, Mix(kHair, Lit(kSkin, 1 - x), (head - 0.04f) * 50), head);
  return colour;
}

int32_t Bytes(int first, int second, int third) { return first | second << 8 | third << 16; }

// The screen under a given light, as a key's centre.
int32_t ScreenValue(eCK_Type type, float light) {
  const auto lit = [light](float value) { return static_cast<int>(value * light); };
  constexpr int kHue = 92;
  constexpr int kSaturation = 144;
  // Lightness is the mean of the greatest and the least channel, here green and red: 115 * 0.97
  // gives 111.
  if (type == eCKT_HLS) return Bytes(kHue, lit((kScreen[0] + kScreen[1]) / 2), kSaturation);
  return Bytes(lit(kScreen[0]), lit(kScreen[1]), lit(kScreen[2]));
}

}  // namespace

std::vector<uint32_t> PaintScene(int width, int height, int take) {
  // This generator takes a seed of 0 as 1, so without the + 1, takes 0 and 1 would share their
  // noise.
  std::minstd_rand random(take + 1);
  const auto noisy = [&](float value) {
    const int noise = static_cast<int>(random() % (2 * kNoise + 1)) - kNoise;
    return std::clamp(static_cast<int>(value) + noise, 0, 255);
  };
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour colour = ColourAt((x - 0.5f * width) / height, 1.0f * y / height, 0.01f * take);
      uint32_t pixel = 0xFF;
      // Three shifts carry the first 0xFF up to the alpha byte; the clamp in noisy keeps a channel
      // from spilling into its neighbour.
      for (const float channel : colour) pixel = pixel << 8 | noisy(channel);
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

CHROMA_KEY_RAW SceneKey(eCK_Type type) {
  CHROMA_KEY_RAW key = {};
  key.eType = type;
  key.nKeysUsed = 1;
  key.arrKeys[0].nValue = ScreenValue(type, 0.97f);
  key.arrKeys[0].nDelta = type == eCKT_HLS ? Bytes(8, 24, 28) : Bytes(18, 36, 20);
  key.arrKeys[0].nSmoothRange = 26;
  key.nMinTransparent = 102;
  key.nMaxTransparent = 230;
  key.nEdgesSmooth = 3;
  return key;
}

CHROMA_KEY_RAW SceneKeyWithSpill(eCK_Type type) {
  CHROMA_KEY_RAW key = SceneKey(type);
  key.bColorCancel = 1;
  key.arrKeys[0].nCancelRange = 40;
  key.arrKeys[0].nCancelPower = 77;
  key.arrKeys[0].nCancelChroma = -64;
  key.arrKeys[0].nCancelLuma = -13;
  return key;
}

CHROMA_KEY_RAW AllRampKey(eCK_Type type) {
  CHROMA_KEY_RAW key = SceneKey(type);
  key.arrKeys[0].nDelta = Bytes(3, 3, 3);
  key.arrKeys[0].nSmoothRange = 255;
  key.nMinTransparent = 0;
  key.nMaxTransparent = 255;
  return key;
}

CHROMA_KEY_RAW SixteenSceneKeys(eCK_Type type) {
  CHROMA_KEY_RAW key = SceneKey(type);
  key.nKeysUsed = kMaxKeys;
  for (int i = 0; i < kMaxKeys; ++i) {
    key.arrKeys[i] = key.arrKeys[0];
    key.arrKeys[i].nValue = ScreenValue(type, 0.8f + 0.022f * i);
    key.arrKeys[i].nDelta = Bytes(10, 10, 10);
  }
  return key;
}

}  // namespace verdiq::bench
