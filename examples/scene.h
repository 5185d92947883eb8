// A studio shot to key: a noisy, unevenly lit screen, and over a third of it a subject with soft
// edges, fine strands and spill.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace verdiq::scene {

using Colour = std::array<float, 3>;  // Red, green, blue.

inline constexpr Colour kGreenScreen = {50, 180, 70};
inline constexpr Colour kBlueScreen = {40, 70, 190};

// Top-down ARGB32. From one `take` to the next the subject moves and the noise changes.
std::vector<uint32_t> PaintScene(int width, int height, int take = 0,
                                 const Colour& screen = kGreenScreen);

}  // namespace verdiq::scene
