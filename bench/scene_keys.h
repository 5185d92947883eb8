// The keys that the benchmarks apply to the green-screen scene.
#pragma once

#include "verdiq/key_records.h"

namespace verdiq::bench {

// An RGB or HLS key with the default adjustments: ramp 26, clamps 102 and 230,
// edges 3.
CHROMA_KEY_RAW SceneKey(eCK_Type type);

// The same with spill suppression.
CHROMA_KEY_RAW SceneKeyWithSpill(eCK_Type type);

// The hardest case: a ramp so wide that no part of the matte is flat.
CHROMA_KEY_RAW AllRampKey(eCK_Type type);

// Sixteen small keys, each for one shade of the screen.
CHROMA_KEY_RAW SixteenSceneKeys(eCK_Type type);

}  // namespace verdiq::bench
