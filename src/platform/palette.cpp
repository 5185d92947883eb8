/*
 * Counts the visible colours, then repeatedly cuts the group with the largest error in two at its
 * mean, and gives each group one palette entry. The groups are spans over one vector, which the
 * cuts reorder in place, so that vector must outlive them. A last pass turns every pixel into an
 * index through a map from colour to group.
 */
#include "platform/palette.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <unordered_map>

namespace verdiq {
namespace {

constexpr uint8_t kHalfOpaque = 128;
constexpr std::array kChannels = {&Bgra::blue, &Bgra::green, &Bgra::red};

struct UsedColor {
  Bgra color;
  int64_t pixels;
};

// Colours that will share one palette entry.
struct ColorGroup {
  std::span<UsedColor> colors;
  Bgra mean{0, 0, 0, kOpaqueAlpha};
  uint8_t Bgra::*widest_channel = &Bgra::green;
  int64_t error = 0;  // Squared distance of the pixels from the mean, along that channel.
};

bool IsTransparent(Bgra pixel) { return pixel.alpha < kHalfOpaque; }

uint32_t ColorKey(Bgra pixel) {
  // Colours that differ only in alpha, such as 128 and 255, must count as one, since both end up
  // opaque.
  pixel.alpha = kOpaqueAlpha;
  return std::bit_cast<uint32_t>(pixel);
}

std::vector<UsedColor> CountVisibleColors(const Raster& picture) {
  std::unordered_map<uint32_t, int64_t> counts;
  for (const Bgra pixel : picture.Pixels()) {
    if (!IsTransparent(pixel)) ++counts[ColorKey(pixel)];
  }
  std::vector<UsedColor> colors;
  colors.reserve(counts.size());
  for (const auto& [key, pixels] : counts) colors.push_back({std::bit_cast<Bgra>(key), pixels});
  return colors;
}

ColorGroup MeasureGroup(std::span<UsedColor> colors) {
  ColorGroup group{colors};
  for (const auto channel : kChannels) {
    int64_t pixels = 0;
    int64_t sum = 0;
    int64_t squares = 0;
    for (const UsedColor& used : colors) {
      const int64_t value = used.color.*channel;
      pixels += used.pixels;
      sum += used.pixels * value;
      squares += used.pixels * value * value;
    }
    // Without visible pixels the divisor becomes 1, and mean and error are 0.
    const int64_t mean = (sum + pixels / 2) / std::max<int64_t>(pixels, 1);
    // Equals the summed squares of the distances exactly, even though the mean is rounded, so 0
    // means that all colours share this channel's value.
    const int64_t error = squares - 2 * mean * sum + mean * mean * pixels;
    group.mean.*channel = static_cast<uint8_t>(mean);
    if (error > group.error) {
      group.error = error;
      group.widest_channel = channel;
    }
  }
  return group;
}

// Moves the colours below the group's mean to its front and returns their number. The mean is
// rounded, so it can be the lowest value; those colours then make the front part themselves.
size_t PartitionAtMean(const ColorGroup& group) {
  const auto channel = group.widest_channel;
  const auto count_below = [&](int limit) {
    const auto is_below = [&](const UsedColor& used) { return used.color.*channel < limit; };
    return std::partition(group.colors.begin(), group.colors.end(), is_below) -
           group.colors.begin();
  };
  const size_t below = count_below(group.mean.*channel);
  // Three pixels of 10 and one of 11 have the rounded mean 10. None lies below it, so the limit 11
  // moves the colour 10 to the front.
  return below > 0 ? below : count_below(group.mean.*channel + 1);
}

// Splits the group that its mean serves worst, until all are exact or the palette is full.
std::vector<ColorGroup> GroupColors(std::span<UsedColor> colors, size_t max_groups) {
  std::vector<ColorGroup> groups = {MeasureGroup(colors)};
  while (groups.size() < max_groups) {
    ColorGroup& worst = *std::ranges::max_element(groups, {}, &ColorGroup::error);
    if (worst.error == 0) break;
    // Copied because the assignment to `worst` replaces its span. An error above 0 means at least
    // two different values, so neither part is empty.
    const std::span<UsedColor> all = worst.colors;
    const size_t front = PartitionAtMean(worst);
    worst = MeasureGroup(all.first(front));
    groups.push_back(MeasureGroup(all.subspan(front)));
  }
  return groups;
}

}  // namespace

IndexedPicture ReduceToPalette(const Raster& picture) {
  IndexedPicture result;
  if (std::ranges::any_of(picture.Pixels(), IsTransparent)) {
    // This entry has to be the first, as transparent pixels are written as a plain 0 below.
    result.transparent_index = 0;
    result.palette.push_back({});
  }

  std::vector<UsedColor> colors = CountVisibleColors(picture);
  std::unordered_map<uint32_t, uint8_t> index_of;
  // A transparent entry leaves room for 255 groups, so no index exceeds 255.
  for (const ColorGroup& group : GroupColors(colors, kPaletteSize - result.palette.size())) {
    const auto index = static_cast<uint8_t>(result.palette.size());
    for (const UsedColor& used : group.colors) index_of[ColorKey(used.color)] = index;
    result.palette.push_back(group.mean);
  }
  result.palette.resize(kPaletteSize, {0, 0, 0, kOpaqueAlpha});

  result.indices.reserve(picture.Pixels().size());
  for (const Bgra pixel : picture.Pixels()) {
    result.indices.push_back(IsTransparent(pixel) ? 0 : index_of[ColorKey(pixel)]);
  }
  return result;
}

}  // namespace verdiq
