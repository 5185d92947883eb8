#include "keying/edge_pass.h"

#include <algorithm>

#include "primitives/filter3x3_kernels.h"
#include "primitives/matte_kernels.h"

namespace verdiq {
namespace {

constexpr int kTileWidth = 64;

// Each round takes at least 1 off the greatest value away from the border. After 255 none is left,
// and one more settles the pixels next to the border. (A matte under five pixels across has nothing
// away from the border. It is cut off here all the same, as a step of 1 could creep along it.)
constexpr int kMaxRounds = 256;

int RoundsOf(int edges) { return std::min(edges - 1, kMaxRounds); }

}  // namespace

int EdgePass::Reach(int edges) { return edges > 0 ? 2 * RoundsOf(edges) + 1 : 0; }

EdgePass::EdgePass(int edges, ConstPlane keyed, Scratch& scratch)
    : rounds_(RoundsOf(edges)), reach_(Reach(edges)), keyed_(keyed), scratch_(scratch) {}

// Most of a matte is flat: all screen or all subject. Only the runs of other tiles are filtered.
void EdgePass::Run(int top, Plane result) {
  const auto tile_at = [&](int left) {
    return Area{left, top, std::min(left + kTileWidth, keyed_.width), top + result.height};
  };
  for (int left = 0; left < keyed_.width;) {
    Area run = tile_at(left);
    const std::optional<uint8_t> flat = FlatResult(run);
    while (run.right < keyed_.width && FlatResult(tile_at(run.right)) == flat) {
      run.right = tile_at(run.right).right;
    }
    const int width = run.right - left;
    if (flat) {
      for (int y = 0; y < result.height; ++y) std::fill_n(result.Row(y) + left, width, *flat);
    } else {
      const ConstPlane soft = Filtered(run);
      for (int y = 0; y < result.height; ++y) std::copy_n(soft.Row(y), width, result.Row(y) + left);
    }
    left = run.right;
  }
}

// All that the area's result depends on.
EdgePass::Area EdgePass::WindowAround(const Area& area) const {
  return {std::max(area.left - reach_, 0), std::max(area.top - reach_, 0),
          std::min(area.right + reach_, keyed_.width),
          std::min(area.bottom + reach_, keyed_.height)};
}

ConstPlane EdgePass::KeyedIn(const Area& area) const {
  return keyed_.Cut(area.left, area.top, area.right - area.left, area.bottom - area.top, 1);
}

// The one value of the area's result, where its window is flat. Each round lowers that by 1, but
// not on the matte's border, so near the border only 0 stays flat.
std::optional<uint8_t> EdgePass::FlatResult(const Area& area) const {
  const ConstPlane window = KeyedIn(WindowAround(area));
  const uint8_t value = *window.data;
  const bool near_border = window.width < area.right - area.left + 2 * reach_ ||
                           window.height < area.bottom - area.top + 2 * reach_;
  if ((near_border && value != 0) || !MatteKernelsFor().is_flat(window)) return std::nullopt;
  return static_cast<uint8_t>(std::max(value - rounds_, 0));
}

// The window is filtered as if it were the whole matte. Where it ends before the matte does, the
// error creeps inwards one pixel with each filter, and stops just short of the area.
ConstPlane EdgePass::Filtered(const Area& area) {
  const Filter3x3Kernels& filters = Filter3x3KernelsFor();
  const Area window = WindowAround(area);
  const ConstPlane keyed = KeyedIn(window);
  const Plane eroded = scratch_.eroded.Shape(keyed.width, keyed.height);
  const Plane choked = scratch_.choked.Shape(keyed.width, keyed.height);
  CopyBorder(keyed, eroded);
  CopyBorder(keyed, choked);

  ConstPlane matte = keyed;
  for (int round = 0; round < rounds_; ++round) {
    filters.erode(matte, eroded);
    filters.mean_up_to(eroded, keyed, choked);
    matte = choked;
  }
  const Plane softened = eroded;
  filters.gauss(matte, softened);
  return softened.Cut(area.left - window.left, area.top - window.top, area.right - area.left,
                      area.bottom - area.top, 1);
}

}  // namespace verdiq
