/*
 * Works out, for each target row, which source rows to blend and with what weights, in whole
 * numbers that add up to 255. The geometry is settled once per table. Then CollectRows lists the
 * rows for each entry and Quantize weighs them; it relies on the nearest row coming first, because
 * that one absorbs the rounding.
 */
#include "imaging/dyn_scale_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace verdiq {
namespace {

constexpr int kTotalWeight = 255;
constexpr int kFewestGaussTaps = 3;

// A Gaussian, or a tent when the exponent factor is 0.
struct Curve {
  // The peak of the Gaussian. For the tent it is also the distance at which the weight reaches 0.
  double factor;
  double exponent_factor;
};

double GaussWeight(double distance, const Curve& curve) {
  const double d = std::abs(distance);
  if (curve.exponent_factor == 0) return std::max(curve.factor - d, 0.0);
  return curve.factor * std::exp(-d * d * curve.exponent_factor);
}

// Everything that the entries of a table share.
struct Geometry {
  int source_rows;
  // 2 when the rows come from a single field, otherwise 1.
  int source_step;
  int target_step;
  int parity;
  double ratio;
  int taps;
  Curve curve;
};

double EffectiveSharpness(const DynScaleKey& key) {
  if (key.mode != ScaleMode::kField1 && key.mode != ScaleMode::kField2) return key.sharpness;
  return key.sharpness * (key.source_rows == key.target_rows ? 0.75 : 1.5);
}

int TapCount(const DynScaleKey& key, const Geometry& g, double sharpness) {
  if (sharpness == 0) return 2;
  // Equal heights need no blending: one field of a 480-row source into 240 rows compares 480 / 2
  // with 240 / 1, and each target row takes a single source row.
  if (sharpness < 0 || key.source_rows / g.source_step == key.target_rows / g.target_step) return 1;
  const double base =
      g.ratio > 1 ? std::max(std::floor(1.5 * key.source_rows / key.target_rows + 1), 5.0) : 4.0;
  return static_cast<int>(
      std::clamp<double>(std::round(base * sharpness), kFewestGaussTaps, RowBlend::kMostTaps));
}

Curve CurveOf(const Geometry& g, double sharpness) {
  if (sharpness <= 0) return {static_cast<double>(g.source_step), 0};
  // A larger ratio widens the curve, so shrinking draws on more rows. At ratio 2.25 and sharpness
  // 1, sigma is 1.875, halved to 0.9375 unless the target is interlaced.
  double sigma = g.ratio > 1 ? g.ratio * sharpness / 1.2 : g.ratio * sharpness * 1.5;
  if (g.target_step == 1) sigma /= 2;
  return {1 / (std::sqrt(2 * std::numbers::pi) * sigma), 1 / (2 * sigma * sigma)};
}

Geometry GeometryOf(const DynScaleKey& key, int parity) {
  Geometry g = {};
  g.source_rows = key.source_rows;
  g.source_step = key.mode == ScaleMode::kProgressive ? 1 : 2;
  g.target_step = key.mode == ScaleMode::kInterlaced ? 2 : 1;
  g.parity = parity;
  g.ratio = static_cast<double>(key.source_rows) / key.target_rows;
  const double sharpness = EffectiveSharpness(key);
  g.taps = TapCount(key, g, sharpness);
  g.curve = CurveOf(g, sharpness);
  return g;
}

// Lists the table's rows around `centre`, on alternating sides from the nearest outwards.
void CollectRows(const Geometry& g, double centre, RowBlend& blend) {
  const int64_t nearest = std::llround(centre);
  // The second row tried lies on the other side of the centre: around 4.4 the order is 4, 5, 3, 6.
  const int direction = static_cast<double>(nearest) > centre ? 1 : -1;
  // Near an edge, rows outside the picture are passed over and the search goes on at the other
  // side, so the list can end up shorter than the tap count.
  for (int k = 0; k <= g.taps * g.source_step * 2 && blend.count < g.taps; ++k) {
    const int distance = (k + 1) / 2;
    const int64_t row = nearest + direction * (k % 2 == 1 ? -distance : distance);
    if (row >= 0 && row < g.source_rows && row % g.source_step == g.parity) {
      blend.rows[blend.count++] = static_cast<int32_t>(row);
    }
  }
  // Only a centre far below the picture, or a field without rows, finds nothing.
  if (blend.count == 0) {
    // With 5 rows the last one is 4; the odd field falls back to row 3.
    const int last = g.source_rows - 1;
    blend.rows[blend.count++] = last % g.source_step == g.parity ? last : std::max(last - 1, 0);
  }
}

// Drops the taps that come after the total is used up. The nearest row takes what rounding leaves
// over, which is everything when the curve is too narrow to reach any row.
void Quantize(const Geometry& g, double centre, RowBlend& blend) {
  // Distances count double when one field fills every target row.
  const double distance_scale = static_cast<double>(g.source_step) / g.target_step;
  std::array<double, RowBlend::kMostTaps> raw = {};
  for (int i = 0; i < blend.count; ++i) {
    raw[i] = GaussWeight((blend.rows[i] - centre) * distance_scale, g.curve);
  }
  const double sum = std::accumulate(raw.begin(), raw.end(), 0.0);

  int left = kTotalWeight;
  int used = 0;
  for (; used < blend.count && sum > 0 && left > 0; ++used) {
    // Two equal taps would round to 128 each; the limit gives the second 127. With a tent centred
    // on 4.25, rows 4 and 5 get 191 and 64.
    const int weight =
        std::min(static_cast<int>(std::lround(raw[used] / sum * kTotalWeight)), left);
    blend.weights[used] = static_cast<uint8_t>(weight);
    left -= weight;
  }
  blend.weights[0] = static_cast<uint8_t>(blend.weights[0] + left);
  blend.count = std::max(used, 1);
}

}  // namespace

DynScaleTable BuildDynScaleTable(const DynScaleKey& key, int parity) {
  const Geometry g = GeometryOf(key, parity);
  // The extra entry covers the last even row of an interlaced target of odd height: 5 rows need
  // entries for 0, 2 and 4, but 5 / 2 is 2.
  DynScaleTable table(static_cast<size_t>(key.target_rows / g.target_step) + 1);
  for (size_t i = 0; i < table.size(); ++i) {
    // Parity shifts the target row only when the target is interlaced; otherwise it just selects
    // the source field.
    const size_t target_row = i * g.target_step + parity * (g.target_step - 1);
    const double centre = static_cast<double>(target_row) * g.ratio;
    CollectRows(g, centre, table[i]);
    Quantize(g, centre, table[i]);
  }
  return table;
}

}  // namespace verdiq
