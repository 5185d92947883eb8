/*
 * Checks resizing and 3x3 convolution on images small enough to work out by hand, besides
 * comparing the CPU levels on noise. Most resize tests go through Resized, which runs the same
 * samples along a row and down a column, so both directions are covered by each expected result.
 */
#include "primitives/resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "primitives/convolve.h"
#include "support/kernel_checker.h"

namespace verdiq {
namespace {

using Bytes = std::vector<uint8_t>;
using enum Interpolation;

constexpr Interpolation kFilters[] = {kNearest,    kLinear, kCubic,         kBSpline,
                                      kCatmullRom, kB05C03, kSuperSampling, kLanczos};

// Resizes the samples as a row and as a column, which must agree.
Bytes Resized(const Bytes& samples, int length, Interpolation filter) {
  const int count = static_cast<int>(samples.size());
  Bytes row(length);
  Bytes column(length);
  Resizer resizer;
  resizer.Resize({samples.data(), count, count, 1}, {row.data(), length, length, 1}, 1, filter);
  // The same Resizer serves both calls, so nothing it keeps from the row may disturb the column.
  resizer.Resize({samples.data(), 1, 1, count}, {column.data(), 1, 1, length}, 1, filter);
  // The two directions may round differently, by one step at most.
  for (int i = 0; i < length; ++i) EXPECT_NEAR(row[i], column[i], 1);
  return row;
}

TEST(Resize, EveryLevelGivesTheSameBytes) {
  for (const int channels : {1, 3, 4}) {
    for (const Interpolation filter : {kNearest, kLinear, kSuperSampling, kLanczos}) {
      CheckKernel([&](KernelRun& run) {
        // Source widths run from a single pixel to three times the target, so rows are both
        // enlarged and shrunk.
        const int width = run.Between(1, 3 * run.width);
        const Plane source = run.NoisePlane(width, run.Between(1, 9), channels);
        const Plane target = run.NoisePlane(run.width, run.Between(1, 5), channels);
        Resizer().Resize(source, target, channels, filter);
      });
    }
  }
}

// Doubling samples each filter at 0.25, 0.75, 1.25 and 1.75 pixels from the bright one.
TEST(Resize, EachFilterHasItsOwnImpulseResponse) {
  const struct {
    Interpolation filter;
    double response[4];
  } kCases[] = {
      {kNearest, {1, 0, 0, 0}},
      {kLinear, {0.75, 0.25, 0, 0}},
      {kCubic, {105. / 128, 35. / 128, -7. / 128, -5. / 128}},
      {kBSpline, {235. / 384, 121. / 384, 27. / 384, 1. / 384}},
      {kCatmullRom, {111. / 128, 29. / 128, -9. / 128, -3. / 128}},
      {kB05C03, {0.7419, 0.2779, -0.0070, -0.0128}},
      {kLanczos, {0.8928, 0.2710, -0.1333, -0.0680}},
  };
  // The base of 50 leaves room for negative lobes, which would otherwise be cut off at 0: kLanczos
  // dips to 50 - 200 * 0.1333 = 23.
  const Bytes impulse = {50, 50, 50, 50, 250, 50, 50, 50, 50};
  for (const auto& test : kCases) {
    const Bytes doubled = Resized(impulse, 18, test.filter);
    for (int i = 0; i < 4; ++i) {
      // Target pixel 9 has its centre at 9.5 / 2 - 0.5 = 4.25 in the source, a quarter pixel from
      // the bright sample 4. For kLinear that gives 50 + 200 * 0.75 = 200.
      EXPECT_NEAR(doubled[9 + i], 50 + 200 * test.response[i], 1) << static_cast<int>(test.filter);
      // Pixel 8 lies at 3.75, as far to the other side, so the response must be symmetric.
      EXPECT_EQ(doubled[8 - i], doubled[9 + i]);
    }
  }
}

TEST(Resize, ShrinksAboutPixelCentres) {
  const Bytes samples = {0, 30, 90, 240, 120, 0};
  // Each target pixel covers three samples and takes the middle one, at index 1 and 4.
  EXPECT_EQ(Resized(samples, 2, kNearest), (Bytes{30, 120}));
  // The centres fall halfway between samples: (90 + 240) / 2 = 165.
  EXPECT_EQ(Resized(samples, 3, kLinear), (Bytes{15, 165, 60}));
  EXPECT_EQ(Resized(samples, 2, kSuperSampling), (Bytes{40, 120}));
  // Each target pixel covers 1.5 samples, and split samples count by their share: (30 / 2 + 90) /
  // 1.5 = 70.
  EXPECT_EQ(Resized(samples, 4, kSuperSampling), (Bytes{10, 70, 200, 40}));
}

TEST(Resize, WideFiltersDoNotAliasFineStripes) {
  Bytes stripes(90);
  // Stripes of 200 and 0 average 100. Shrinking by three without widening the filter would pick
  // samples 1, 4, 7 and so on, and bring the stripes back at full contrast.
  for (size_t i = 0; i < stripes.size(); i += 2) stripes[i] = 200;
  for (const Interpolation filter : {kCubic, kBSpline, kCatmullRom, kB05C03, kLanczos}) {
    const Bytes shrunk = Resized(stripes, 30, filter);
    // Three pixels at each end are left out, because the filters reach past the edge there.
    for (int i = 3; i < 27; ++i) EXPECT_NEAR(shrunk[i], 100, 10) << static_cast<int>(filter);
  }
}

TEST(Resize, FlatStaysFlatAtAnyRatio) {
  for (const Interpolation filter : kFilters) {
    // With 20000 samples for one pixel each weight is tiny, and rounding errors add up unless the
    // weights still sum to one. At 255 any shortfall shows.
    for (const int from : {1, 2, 7, 20000}) {
      for (const int to : {1, 3, 50}) {
        EXPECT_EQ(Resized(Bytes(from, 255), to, filter), Bytes(to, 255));
      }
    }
  }
}

TEST(Convolve, FiltersChannelsApartAndRepeatsTheEdges) {
  const Bytes source = {90, 1, 0, 1, 0, 1, 0, 1};
  Bytes target(8);
  Convolve3x3({source.data(), 4, 2, 2}, {target.data(), 4, 2, 2}, 2,
              {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 9});
  // The repeated edges count the corner's 90 four times for its own pixel, 360 / 9 = 40, twice for
  // its side neighbours and once for the diagonal. The second channel stays 1, untouched by the
  // first.
  EXPECT_EQ(target, (Bytes{40, 1, 20, 1, 20, 1, 10, 1}));
  Convolve3x3({source.data(), 4, 2, 2}, {target.data(), 4, 2, 2}, 2,
              {{{0, 0, 0}, {-2, 5, -2}, {0, 0, 0}}, 1});
  // The first pixel sees itself as its left neighbour: 5 * 90 - 2 * 90 = 270, cut to 255. The next
  // gets -180, cut to 0.
  EXPECT_EQ(target, (Bytes{255, 1, 0, 1, 0, 1, 0, 1}));
}

}  // namespace
}  // namespace verdiq
