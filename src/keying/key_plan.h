// What a key record asks for, worked out once for a picture so that its rows only have to follow.
#pragma once

#include <cstdint>
#include <vector>

#include "primitives/color_model_kernels.h"
#include "primitives/key_ellipsoid.h"
#include "primitives/spill_kernels.h"
#include "verdiq/key_records.h"

namespace verdiq {

// Whether the type names a colour model. Pictures are keyed for no other.
constexpr bool IsKeyedType(eCK_Type type) {
  return type == eCKT_RGB || type == eCKT_HLS || type == eCKT_YUV;
}

struct MatteKey {
  KeyEllipsoid range;
  uint8_t floor;  // Added to the key's alpha.
};

struct SpillKey {
  KeyEllipsoid range;
  SpillCancel cancel;
};

struct KeyPlan {
  // The record's type must be a keyed one. Every value of its other fields is valid.
  explicit KeyPlan(const CHROMA_KEY_RAW& key);

  // Reverse keys alone have nothing to take back.
  bool HasWork() const { return !normal_keys.empty() || !spill_keys.empty(); }

  ColorModelRow to_model = nullptr;  // None for RGB keys, which meet the pixels as they are.
  std::vector<MatteKey> normal_keys;
  std::vector<MatteKey> reverse_keys;

  std::vector<SpillKey> spill_keys;
  SpillRow correct_spill = nullptr;
  bool invert_spill_weights;  // Makes them 255 at the key's colour.

  uint8_t min_transparent;
  uint8_t max_transparent;
  int edges;  // 0 skips the edge pass.
  bool invert_matte;
};

}  // namespace verdiq
