#include "scene.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace verdiq::scene {
namespace {

constexpr Colour kSkin = {215, 160, 125};
constexpr Colour kHair = {85, 55, 35};
constexpr Colour kCloth = {150, 60, 110};
constexpr int kNoise = 6;

Colour Mix(const Colour& from, const Colour& to, float share) {
  const float t = std::clamp(share, 0.0f, 1.0f);
  return {std::lerp(from[0], to[0], t), std::lerp(from[1], to[1], t), std::lerp(from[2], to[2], t)};
}

Colour Lit(const Colour& colour, float light) {
  return {colour[0] * light, colour[1] * light, colour[2] * light};
}

// About how far a point lies inside an ellipse around the origin.
float Depth(float x, float y, float half_width, float half_height) {
  return (1 - std::sqrt(x * x / (half_width * half_width) + y * y / (half_height * half_height))) *
         std::min(half_width, half_height);
}

// A body has a soft edge, and near that the screen spills onto it.
Colour Cover(const Colour& behind, const Colour& body, float depth, const Colour& screen) {
  constexpr float kEdge = 0.004f;
  constexpr float kSpillDepth = 0.03f;
  return Mix(behind, Mix(body, screen, 0.3f * (1 - depth / kSpillDepth)), depth / kEdge);
}

// Fine strands of different lengths stand off the head.
Colour WithHair(const Colour& behind, float x, float y, float head_depth) {
  constexpr float kLongest = 0.09f;
  if (head_depth < -kLongest) return behind;
  const float angle = std::atan2(x, -y) + 2 * head_depth;
  const float length = kLongest * (0.65f + 0.35f * std::sin(37 * angle));
  return Mix(behind, kHair, (1 + head_depth / length) * (0.8f + 0.9f * std::sin(260 * angle)));
}

// The unit is the picture's height, and x counts from its middle.
Colour ColourAt(float x, float y, float sway, const Colour& screen) {
  const float lamp = 1.1f - 0.2f * x * x - 0.12f * y + 0.03f * std::sin(5 * x + 3 * y);
  Colour colour = Lit(screen, lamp);
  x -= sway;
  const float head = Depth(x, y - 0.33f, 0.19f, 0.22f);
  const float torso = Depth(x, y - 1, 0.54f, 0.5f);
  colour = WithHair(colour, x, y - 0.33f, head);
  if (torso > 0) {
    const float weave = 0.85f + 0.2f * std::sin(150 * x) * std::sin(170 * y);
    colour = Cover(colour, Lit(kCloth, weave), torso, screen);
  }
  if (head > 0) {
    colour = Cover(colour, Mix(kHair, Lit(kSkin, 1 - x), (head - 0.04f) * 50), head, screen);
  }
  return colour;
}

}  // namespace

std::vector<uint32_t> PaintScene(int width, int height, int take, const Colour& screen) {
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
      uint32_t pixel = 0xFF;
      for (const float channel : colour) pixel = pixel << 8 | noisy(channel);
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

}  // namespace verdiq::scene
