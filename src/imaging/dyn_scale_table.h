// Which source rows make each row of a vertically scaled picture, and with which 8-bit weights.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace verdiq {

// What the scaler does with fields.
enum class ScaleMode : uint32_t {
  kInterlaced = 0,  // Each field is scaled into the same field.
  kField1 = 1,      // The even rows make a progressive picture.
  kField2 = 2,      // The odd rows do.
  kProgressive = 3,
};

struct DynScaleKey {
  int source_rows = 0;
  int target_rows = 0;
  ScaleMode mode = ScaleMode::kProgressive;
  // Widens the Gaussian. 0 gives a tent of two rows instead, and below 0 the nearest row.
  double sharpness = 0;

  bool operator==(const DynScaleKey&) const = default;
};

// The source rows of one target row, nearest first. Their weights sum to 255.
struct RowBlend {
  static constexpr int kMostTaps = 12;

  int count = 0;
  std::array<int32_t, kMostTaps> rows = {};
  std::array<uint8_t, kMostTaps> weights = {};
};

// Entry i serves target row i, or in `ScaleMode::kInterlaced` row i of a target field.
using DynScaleTable = std::vector<RowBlend>;

// The table that reads the even (0) or the odd (1) source rows; in `ScaleMode::kProgressive`,
// table 0 reads them all. Both lengths must be at least 1.
DynScaleTable BuildDynScaleTable(const DynScaleKey& key, int parity);

}  // namespace verdiq
