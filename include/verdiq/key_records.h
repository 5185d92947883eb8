// A key as plain records: what the keyer applies to every frame, and the sliders behind it.
#pragma once

#include <cstddef>
#include <cstdint>

// The colour model in which a key's distances are measured.
enum eCK_Type : int32_t {
  eCKT_Alpha = 0,  // No keying: frames come back as ARGB32 with their own alpha.
  eCKT_None = 1,   // No keying, and no frame comes back.
  eCKT_RGB = 2,
  eCKT_HLS = 3,
  eCKT_YUV = 4,
  eCKT_Auto = 5,  // Treated as eCKT_Alpha.
};

// One range of colours: an ellipsoid with a soft ramp around it.
struct SINGLE_KEY {
  int32_t nValue;        // The centre. Bytes 0 to 2 are R G B, H L S or Y U V.
  int32_t nDelta;        // The radii, in the same bytes. 0 switches the key off.
  int32_t nSmoothRange;  // The width of the ramp from clear to opaque.
  int32_t nAlpha;  // The least opacity that the key leaves. With 255 it only suppresses spill.
  int32_t nCancelRange;   // How far beyond the radii spill is suppressed.
  int32_t nCancelPower;   // How strongly chroma is pulled away from the key's.
  int32_t nCancelChroma;  // The change of saturation in the spill.
  int32_t nCancelLuma;    // The change of brightness in the spill.
  int32_t nCancelAlpha;   // Only marks the key as a spill key.
  int32_t nReverseKey;    // Above 0 the range is made opaque again.
};
static_assert(sizeof(SINGLE_KEY) == 40 && offsetof(SINGLE_KEY, nCancelRange) == 16 &&
              offsetof(SINGLE_KEY, nReverseKey) == 36);

namespace verdiq {
inline constexpr int kMaxKeys = 16;
}

struct CHROMA_KEY_RAW {
  eCK_Type eType;
  int32_t nKeysUsed;
  SINGLE_KEY arrKeys[verdiq::kMaxKeys];
  int32_t nMinTransparent;  // Opacities below it become 0.
  int32_t nMaxTransparent;  // Opacities above it become 255. Left at 0 it gives a hard matte.
  int32_t nEdgesSmooth;     // N above 0 chokes the matte N - 1 times and softens it.
  int32_t bColorCancel;  // Spill suppression: 0 off, 2 the green/blue mode, else by coefficients.
  int32_t nInterlacedVideo;  // Keys field by field. The keyer takes it from each frame instead.
  int32_t nInverseKey;       // Bit 0 inverts the matte, bit 1 the spill weights.
};
static_assert(sizeof(CHROMA_KEY_RAW) == 672 && offsetof(CHROMA_KEY_RAW, arrKeys) == 8 &&
              offsetof(CHROMA_KEY_RAW, nMinTransparent) == 648 &&
              offsetof(CHROMA_KEY_RAW, nInverseKey) == 668);

// Each value times 255 times CK_ADJUST::dblColors gives the SINGLE_KEY field of its name.
struct CK_COLOR_ADJUST {
  double dblCancelRange;
  double dblCancelPower;
  double dblCancelChroma;
  double dblCancelLuma;
  double dblCancelAlpha;
};
static_assert(sizeof(CK_COLOR_ADJUST) == 40);

// How much each channel of the colour model takes of a widening.
struct CK_RANGE_ADJUST {
  double dblRangeR_H_Y;
  double dblRangeG_L_U;
  double dblRangeB_S_V;
};
static_assert(sizeof(CK_RANGE_ADJUST) == 24);

// The spill adjustments (`dblColors`, `colAdjust`) act only while the record's `bColorCancel` is
// set, and no adjustment sets it: do that through KeyRawGet and KeyRawSet.
struct CK_ADJUST {
  double dblPower;           // Widens the added ranges.
  double dblTransparent;     // Their ramp, as a fraction of 255.
  double dblColors;          // The strength of spill suppression.
  double dblSmooth;          // A tenth of nEdgesSmooth.
  double dblMinTransparent;  // Fractions of 255.
  double dblMaxTransparent;
  double dblExclPower;        // Widens the excluded ranges.
  double dblExclTransparent;  // Their ramp.
  CK_COLOR_ADJUST colAdjust;
  CK_RANGE_ADJUST rangeAdjust;
};
static_assert(sizeof(CK_ADJUST) == 128 && offsetof(CK_ADJUST, colAdjust) == 64 &&
              offsetof(CK_ADJUST, rangeAdjust) == 104);

// Selects one field of CK_ADJUST.
enum eCK_Adjust : int32_t {
  eCKA_KeyType = 0,  // None.
  eCKA_Power = 1,
  eCKA_Transparent = 2,
  eCKA_Smooth = 3,
  eCKA_Colors = 4,
  eCKA_MinTransparent = 5,
  eCKA_MaxTransparent = 6,
  eCKA_ExcludePower = 7,
  eCKA_ExcludeTransparent = 8,
  eCKA_Power_R_H_Y = 9,
  eCKA_Power_G_L_U = 10,
  eCKA_Power_B_S_V = 11,
  eCKA_Colors_Range = 12,
  eCKA_Colors_Power = 13,
  eCKA_Colors_Chroma = 14,
  eCKA_Colors_Luma = 15,
  eCKA_Colors_Alpha = 16,
};
