/*
 * Paints a synthetic picture by computing a colour for each pixel from its position, the sway and
 * the screen colour, then adding noise. ColourAt works from back to front: lit screen, torso,
 * hair, neck, face. Each layer takes the colour behind it and blends over it by a signed depth
 * inside an ellipse. The noise comes from one generator read in pixel order, so the same arguments
 * give the same picture.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace verdiq::scene {
namespace {

constexpr Colour kSkin = {215, 160, 125};
constexpr Colour kHair = {85, 55, 35};
constexpr Colour kLips = {175, 85, 85};
constexpr Colour kCloth = {150, 60, 110};
constexpr int kNoise = 6;

// The clamp lets callers pass a raw ratio of depth to softness: a point outside a shape gives a
// negative share and keeps `from`, and a point deep inside gives plain `to`.
Colour Mix(const Colour& from, const Colour& to, float share) {
  const float t = std::clamp(share, 0.0f, 1.0f);
  return {std::lerp(from[0], to[0], t), std::lerp(from[1], to[1], t), std::lerp(from[2], to[2], t)};
}

Colour Lit(const Colour& colour, float light) {
  return {colour[0] * light, colour[1] * light, colour[2] * light};
}

// About how far a point lies inside an ellipse around the origin.
float Depth(float x, float y, float half_width, float half_height) {
  // Positive inside, zero on the outline, negative outside. Half axes of 0.125 and 0.165 give
  // 0.125 at the centre.
  return (1 - std::sqrt(x * x / (half_width * half_width) + y * y / (half_height * half_height))) *
         std::min(half_width, half_height);
}

// A body has a soft edge, and near that the screen spills onto it.
Colour Cover(const Colour& behind, const Colour& body, float depth, const Colour& screen) {
  constexpr float kEdge = 0.004f;
  constexpr float kSpillDepth = 0.02f;
  return Mix(behind, Mix(body, screen, 0.18f * (1 - depth / kSpillDepth)), depth / kEdge);
}

// Locks of different lengths stand off the head, and fine strands beyond them.
Colour WithHair(const Colour& behind, float x, float y, const Colour& screen) {
  const float depth = Depth(x, y + 0.02f, 0.175f, 0.215f);
  // This only saves work. A lock adds at most 0.018 + 0.011 + 0.007 = 0.036, so depth + lock is
  // below -0.034 here, and both the wisps, which reach to -0.03, and the cover would have no
  // share.
  if (depth < -0.07f) return behind;
  const float angle = std::atan2(x, -y) + 1.5f * depth;
  const float strand = std::sin(230 * angle);
  const float lock = 0.018f + 0.011f * std::sin(23 * angle) + 0.007f * std::sin(61 * angle);
  const Colour hair = Lit(kHair, 1 + 0.2f * strand + 0.25f * std::sin(9 * angle));
  // Without the max, a negative reach times a negative strand would be a positive share, and hair
  // would show beyond the wisps' reach.
  const Colour wisps = Mix(behind, hair, std::max(1 + (depth + lock) / 0.03f, 0.0f) * strand);
  return Cover(wisps, hair, depth + lock, screen);
}

Colour WithFace(const Colour& hair, float x, float y) {
  const float side = std::abs(x);
  Colour skin = Lit(kSkin, 1 - 0.6f * x - 6 * x * x);
  const auto feature = [&](const Colour& colour, float depth, float softness) {
    skin = Mix(skin, colour, depth / softness);
  };
  // Features are laid over each other in this order, so the dark iris must follow the eye's white.
  // Using `side` draws both eyes and brows at once.
  feature(kHair, Depth(side - 0.055f, y + 0.035f + 0.1f * (0.055f - side), 0.032f, 0.006f), 0.004f);
  feature({235, 230, 225}, Depth(side - 0.053f, y, 0.024f, 0.011f), 0.002f);
  feature(Lit(kHair, 0.7f), Depth(side - 0.053f, y, 0.01f, 0.011f), 0.002f);
  feature(Lit(kSkin, 0.75f), Depth(x, y - 0.068f, 0.024f, 0.01f), 0.012f);
  feature(kLips, Depth(x, y - 0.118f + 6 * x * x, 0.042f, 0.011f), 0.004f);
  return Mix(hair, skin, Depth(x, y - 0.035f, 0.125f, 0.165f) / 0.006f);
}

// The unit is the picture's height, and x counts from its middle.
Colour ColourAt(float x, float y, float sway, const Colour& screen) {
  const float lamp = 1.1f - 0.2f * x * x - 0.12f * y + 0.03f * std::sin(5 * x + 3 * y);
  Colour colour = Lit(screen, lamp);
  // Shifted only after the screen is lit, so the light on the screen stays put while the subject
  // moves.
  x -= sway;
  constexpr float kEyeLevel = 0.31f;
  // Squaring the height flattens the top of the ellipse into shoulders.
  const float below = (y - 1.05f) / 0.49f;
  if (const float torso = Depth(x, 0.49f * below * below, 0.62f, 0.49f); torso > 0) {
    const float weave = 0.08f * std::sin(350 * x) * std::sin(370 * y);
    const float folds = 0.1f * std::sin(22 * x + 4 * std::sin(7 * y));
    colour = Cover(colour, Lit(kCloth, 0.9f - 0.3f * x + folds + weave), torso, screen);
  }
  colour = WithHair(colour, x, y - kEyeLevel, screen);
  const float neck = Depth(x, y - 0.52f, 0.075f, 0.13f);
  if (neck > 0) colour = Mix(colour, Lit(kSkin, 0.78f - x), neck / 0.004f);
  return WithFace(colour, x, y - kEyeLevel);
}

}  // namespace

std::vector<uint32_t> PaintScene(int width, int height, int take, const Colour& screen) {
  // The generator treats a seed of 0 as 1, so without the + 1 takes 0 and 1 would have the same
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
      const Colour colour =
          ColourAt((x - 0.5f * width) / height, 1.0f * y / height, 0.01f * take, screen);
      // Three shifts by 8 move this opaque alpha to the top byte. The clamp in `noisy` keeps each
      // channel from spilling into its neighbour.
      uint32_t pixel = 0xFF;
      for (const float channel : colour) pixel = pixel << 8 | noisy(channel);
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

}  // namespace verdiq::scene
