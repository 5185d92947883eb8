/*
 * Compares quarter turns and left-right mirroring across CPU levels on noise, then pins their
 * direction and byte order with small numbered images.
 */
#include "primitives/orient.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/kernel_checker.h"

namespace verdiq {
namespace {

using Bytes = std::vector<uint8_t>;

// Swaps bytes 0 and 2 of each four-byte unit and keeps 1 and 3, so the two lumas trade places
// while the chroma stays.
constexpr MirrorUnit kLumaFirstPair = {4, {2, 1, 0, 3}};

TEST(Orient, EveryLevelGivesTheSameBytes) {
  for (const int bytes : {1, 3, 4}) {
    CheckKernel([&](KernelRun& run) {
      const int height = run.Between(1, 100);
      const Plane source = run.NoisePlane(run.width, height, bytes);
      // A quarter turn swaps the sides, so the target is height wide and width high.
      TurnPlane(source, run.NoisePlane(height, run.width, bytes), bytes, Turn::kRight);
    });
  }
  for (const MirrorUnit& unit : {MirrorUnit{1}, {2}, {3}, {4}, kLumaFirstPair}) {
    CheckKernel([&](KernelRun& run) {
      MirrorLeftRight(run.NoisePlane(run.width, 2, unit.bytes), run.width * unit.bytes, unit);
    });
  }
}

TEST(Orient, RightIsClockwise) {
  const Bytes source = {1, 2, 3, 4, 5, 6};
  Bytes target(6);
  TurnPlane({source.data(), 3, 3, 2}, {target.data(), 2, 2, 3}, 1, Turn::kRight);
  // The rows 1 2 3 and 4 5 6 turn so that the left column, read upwards, becomes the first row.
  EXPECT_EQ(target, (Bytes{4, 1, 5, 2, 6, 3}));
  TurnPlane({source.data(), 3, 3, 2}, {target.data(), 2, 2, 3}, 1, Turn::kLeft);
  EXPECT_EQ(target, (Bytes{3, 6, 2, 5, 1, 4}));
}

TEST(Orient, MirroringReordersTheMiddleUnitToo) {
  Bytes row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  MirrorLeftRight({row.data(), 12, 6, 1}, 12, kLumaFirstPair);
  // With three units the middle one stays in place, yet 5 6 7 8 must still become 7 6 5 8.
  EXPECT_EQ(row, (Bytes{11, 10, 9, 12, 7, 6, 5, 8, 3, 2, 1, 4}));
}

}  // namespace
}  // namespace verdiq
