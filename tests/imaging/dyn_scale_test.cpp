/*
 * Tests the scaling of rows by blend tables and the sharpening that goes with it. Two tests read
 * the entries of BuildDynScaleTable directly: the source rows, their weights and their count. The
 * others send tiny planes through Scale_Dyn or SEH_Resize_n_Sharp and compare bytes.
 */
#include "imaging/dyn_scale.h"

#include <numeric>

#include "imaging/resize_sharpen.h"
#include "support/check.h"

namespace verdiq {
namespace {

using Bytes = std::vector<uint8_t>;

// The height follows from the size, so the bytes must fill whole rows.
Plane PlaneOf(Bytes& bytes, int width) {
  return {bytes.data(), width, width, static_cast<int>(bytes.size()) / width};
}

Bytes ScaleColumn(Bytes source, int rows, double sharpness, ScaleMode mode) {
  DynScaleState state;
  Bytes target(rows);
  EXPECT_OK(Scale_Dyn(state, PlaneOf(source, 1), PlaneOf(target, 1), 1, sharpness, mode));
  return target;
}

TEST(DynScaleTable, HalvesWithAFiveRowGaussian) {
  // With a sigma of 5/6, the curve at 0, 1 and 2 rows stands as 1 : 0.4868 : 0.0561.
  const RowBlend blend = BuildDynScaleTable({1080, 540, ScaleMode::kProgressive, 1.0}, 0)[100];
  EXPECT_EQ(blend.count, 5);
  EXPECT_EQ(blend.rows, (std::array<int32_t, 12>{200, 201, 199, 202, 198}));
  // Shares of 255 come to 122.3, 59.5 and 6.9. The last row stands at 6 instead of 7, which keeps
  // the sum at exactly 255.
  EXPECT_EQ(blend.weights, (std::array<uint8_t, 12>{122, 60, 60, 7, 6}));
}

TEST(DynScaleTable, EveryEntryBlendsNearbyRowsOfItsFieldToFullWeight) {
  for (const auto& [from, to] : {std::pair{1080, 486}, {576, 1080}, {2, 1000}, {1001, 3}, {7, 7}}) {
    for (const double sharpness : {-1.0, 0.0, 0.25, 1.0}) {
      for (const int parity : {0, 1}) {
        const ScaleMode mode = parity == 0 ? ScaleMode::kField1 : ScaleMode::kField2;
        const DynScaleTable table = BuildDynScaleTable({from, to, mode, sharpness}, parity);
        for (int row = 0; row < to; ++row) {
          const RowBlend& blend = table[row];
          ASSERT_EQ(std::accumulate(blend.weights.begin(), blend.weights.begin() + blend.count, 0),
                    255);
          // The row listed first lies within 2 of the target row's proportional place.
          ASSERT_NEAR(blend.rows[0], 1.0 * row * from / to, 2);
          for (int i = 0; i < blend.count; ++i) {
            ASSERT_LT(blend.rows[i], from);
            ASSERT_EQ(blend.rows[i] % 2, parity);
          }
        }
      }
    }
  }
}

TEST(DynScale, CopiesRowsOfEqualCount) {
  const Bytes rows = {10, 20, 30, 40};
  EXPECT_EQ(ScaleColumn(rows, 4, 1.0, ScaleMode::kProgressive), rows);
  EXPECT_EQ(ScaleColumn(rows, 4, 0.0, ScaleMode::kProgressive), rows);
  // The second field has rows 1 and 3, as many as the target, so they are copied unblended.
  EXPECT_EQ(ScaleColumn(rows, 2, 1.0, ScaleMode::kField2), (Bytes{20, 40}));
}

TEST(ResizeAndSharpen, FiltersAFieldInTwoDimensionsAndAScaledPictureAlongItsRows) {
  Bytes source(5 * 6, 100);
  source[2 * 5 + 2] = 110;
  Bytes target(source.size());
  DynScaleState state;
  const auto filtered = [&](bool fields, int sharpening) {
    EXPECT_OK(SEH_Resize_n_Sharp(state, PlaneOf(source, 5), PlaneOf(target, 5), 1, fields,
                                 {.sharpening = sharpening}));
    // The spot, its left neighbour, and the pixels one and two rows above it.
    return Bytes{target[12], target[11], target[7], target[2]};
  };
  // The spot gains 40 and its neighbours lose 5, as with eight neighbours of equal weight. The row
  // two above counts as a neighbour, while the one directly above belongs to the other field and
  // stays 100. At -50 all nine pixels near the mean: 910 / 9 is 101.
  EXPECT_EQ(filtered(true, 99), (Bytes{150, 95, 100, 95}));
  EXPECT_EQ(filtered(true, -50), (Bytes{101, 101, 100, 101}));
  EXPECT_EQ(filtered(false, 48), (Bytes{112, 99, 100, 100}));
  EXPECT_EQ(filtered(true, 0), (Bytes{110, 100, 100, 100}));
}

}  // namespace
}  // namespace verdiq
