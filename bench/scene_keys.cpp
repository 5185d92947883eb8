/*
 * Builds the keys for the scene's green screen. Each starts from SceneKey, which zeroes the record
 * and sets the defaults, and then changes a few fields, so a new default there reaches the others
 * wherever they don't override it.
 */
#include "scene_keys.h"

#include "scene.h"

namespace verdiq::bench {
namespace {

// Nothing masks the arguments, so each must lie in 0 to 255: Bytes(8, 24, 28) is 0x1C1808.
int32_t Bytes(int first, int second, int third) { return first | second << 8 | third << 16; }

// The screen under a given light, as a key's centre.
int32_t ScreenValue(eCK_Type type, float light) {
  const scene::Colour& screen = scene::kGreenScreen;
  const auto lit = [light](float value) { return static_cast<int>(value * light); };
  // Fixed numbers, unlike the lightness: they have to be changed by hand if kGreenScreen takes
  // another hue.
  constexpr int kHue = 92;
  constexpr int kSaturation = 144;
  if (type == eCKT_HLS) return Bytes(kHue, lit((screen[0] + screen[1]) / 2), kSaturation);
  return Bytes(lit(screen[0]), lit(screen[1]), lit(screen[2]));
}

}  // namespace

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
    // The light climbs from 0.8 by 0.022 a key, to 1.13 for the sixteenth; the ramp comes with the
    // copy.
    key.arrKeys[i].nValue = ScreenValue(type, 0.8f + 0.022f * i);
    key.arrKeys[i].nDelta = Bytes(10, 10, 10);
  }
  return key;
}

}  // namespace verdiq::bench
