#include "keying/key_detection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "keying/model_picture.h"
#include "primitives/color_model.h"
#include "primitives/saturate.h"

namespace verdiq {
namespace {

constexpr int kMarkBrightening = 64;
// No two colours lie further apart than this threshold allows.
constexpr int kWidestThreshold = 256;
// One whole step of `key_diff`, as a distance between boxes.
constexpr double kDistancePerKeyDiff = 0.015;
// Cells without width or height start at the same pixel: more of them only repeat its colour.
constexpr int kMostEmptyCells = 256;

// One channel of a screen's colours, as fractions of the full scale.
struct ChannelRange {
  double centre;
  double half_range;

  constexpr bool Holds(int byte) const {
    return centre - half_range <= byte / 255.0 && byte / 255.0 <= centre + half_range;
  }
};

constexpr ChannelRange kGreenScreenHue = {125.0 / 360, 30.0 / 360};
constexpr ChannelRange kBlueScreenHue = {230.0 / 360, 25.0 / 360};
constexpr ChannelRange kScreenLightness = {0.5, 0.4};

// Any saturation will do: a grey has hue 0, which is no screen's.
bool IsScreenColor(ModelPixel hls) {
  static constexpr auto kTables = [] {
    struct {
      bool hue[256];
      bool lightness[256];
    } tables{};
    for (int byte = 0; byte < 256; ++byte) {
      tables.hue[byte] = kGreenScreenHue.Holds(byte) || kBlueScreenHue.Holds(byte);
      tables.lightness[byte] = kScreenLightness.Holds(byte);
    }
    return tables;
  }();
  return kTables.hue[hls[0]] && kTables.lightness[hls[1]];
}

int SquaredColorDistance(ModelPixel p, ModelPixel q) {
  const auto squared = [&](int i) { return (p[i] - q[i]) * (p[i] - q[i]); };
  return squared(0) + squared(1) + squared(2);
}

class BlockTester {
 public:
  BlockTester(const DetectOptions& options, int cell_width)
      : model_(options.model), hls_row_(size_t{kModelPixelBytes} * cell_width) {
    const int threshold = std::clamp(options.threshold, -kWidestThreshold, kWidestThreshold);
    neighbour_limit_ = kColorChannels * threshold * threshold;
  }

  // The cell's colours, when it is even. Its first column counts only as the others' neighbour.
  std::optional<KeyBox> TestBlockUniform(ConstPlane cell) {
    const ModelPixel first = ModelPixelAt(cell.data, 0);
    ByteRange range{first, first};
    for (int y = 0; y < cell.height && cell.width > 1; ++y) {
      const uint8_t* row = cell.Row(y);
      const uint8_t* hls = InHls(cell.Rows(y, 1));
      // The first row has none above it, and passes those tests against itself.
      const uint8_t* above = cell.Row(std::max(y - 1, 0));
      for (int x = 1; x < cell.width; ++x) {
        const ModelPixel pixel = ModelPixelAt(row, x);
        const int step = std::max({SquaredColorDistance(pixel, ModelPixelAt(row, x - 1)),
                                   SquaredColorDistance(pixel, ModelPixelAt(above, x)),
                                   SquaredColorDistance(pixel, ModelPixelAt(above, x - 1))});
        const int drift = SquaredColorDistance(pixel, first);
        if (step > neighbour_limit_ || drift > 4 * neighbour_limit_) return std::nullopt;
        if (!IsScreenColor(ModelPixelAt(hls, x))) return std::nullopt;
        range.Take(pixel);
      }
    }
    return KeyBoxAround(range);
  }

 private:
  const uint8_t* InHls(ConstPlane row) {
    if (model_ == eCKT_HLS) return row.data;
    const Plane hls{hls_row_.data(), 0, row.width, 1};
    if (model_ == eCKT_YUV) YUVToRGB_Image(row, hls);
    RGBToHLS_Image(model_ == eCKT_YUV ? hls : row, hls);
    return hls.data;
  }

  eCK_Type model_;
  std::vector<uint8_t> hls_row_;
  int neighbour_limit_;
};

void MarkBlock(Plane cell) {
  for (int y = 0; y < cell.height; ++y) {
    for (uint8_t& byte : std::span(cell.Row(y), size_t{kModelPixelBytes} * cell.width)) {
      byte = SaturateByte(byte + kMarkBrightening);
    }
  }
}

}  // namespace

KeyBoxList DetectKeyBlocks(Plane picture, const DetectOptions& options) {
  const int cell_width = picture.width / options.blocks;
  const int cell_height = picture.height / options.blocks;
  const int columns = cell_width > 0 ? options.blocks : std::min(options.blocks, kMostEmptyCells);
  const int rows = cell_height > 0 ? options.blocks : std::min(options.blocks, kMostEmptyCells);
  const BoxNorm norm = options.model == eCKT_HLS ? BoxNorm::kFirstChannelDouble : BoxNorm::kEven;
  const double limit = std::trunc(options.key_diff) * kDistancePerKeyDiff;

  KeyBoxList list;
  list.SetKeyBoxMax(options.max_keys);
  BlockTester tester(options, cell_width);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Plane cell = picture.Cut(column * cell_width, row * cell_height, cell_width,
                                     cell_height, kModelPixelBytes);
      const std::optional<KeyBox> box = tester.TestBlockUniform(cell);
      const bool taken =
          box && list.AddKeyBox(*box, limit, norm, BoxMerge::kWeighted) != BoxAdded::kRejected;
      if (taken && options.mark_blocks) MarkBlock(cell);
    }
  }
  return list;
}

}  // namespace verdiq
