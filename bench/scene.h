// What the benchmarks key: a noisy, unevenly lit screen, and a detailed subject over a third of it.
#pragma once

#include <cstdint>
#include <vector>

#include "verdiq/key_records.h"

namespace verdiq::bench {

// Top-down ARGB32. From one `take` to the next the subject moves and the noise changes.
std::vector<uint32_t> PaintScene(int width, int height, int take);

// An RGB or HLS key for that screen, with the default adjustments: ramp 26, clamps 102 and 230,
// edges 3.
CHROMA_KEY_RAW SceneKey(eCK_Type type);

// The same with spill suppression.
CHROMA_KEY_RAW SceneKeyWithSpill(eCK_Type type);

// The hardest case: a ramp so wide that no part of the matte is flat.
CHROMA_KEY_RAW AllRampKey(eCK_Type type);

// Sixteen small keys, each for one shade of the screen.
CHROMA_KEY_RAW SixteenSceneKeys(eCK_Type type);

}  // namespace verdiq::bench
