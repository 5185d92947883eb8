// Boxes in colour space: the form in which colours are collected before they become a key.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "verdiq/key_records.h"

namespace verdiq {

// The four bytes of a pixel in a key's colour model, in memory order.
using ModelPixel = std::array<uint8_t, 4>;
inline constexpr int kColorChannels = 3;

// The least and the greatest value that each byte has had.
struct ByteRange {
  ModelPixel low = {255, 255, 255, 255};
  ModelPixel high = {};

  void Take(ModelPixel pixel) {
    for (size_t i = 0; i < pixel.size(); ++i) {
      low[i] = std::min(low[i], pixel[i]);
      high[i] = std::max(high[i], pixel[i]);
    }
  }
};

// Channel k is byte (2, 1, 0, 3)[k] of a pixel, divided by 255: red, green, blue for RGB.
struct KeyBox {
  using Channels = std::array<double, 4>;

  Channels centre{};
  Channels half_range{};
  double hits = 0;  // How often detection met the colour again. Weighs the centre in its merges.
};

KeyBox KeyBoxFromPixel(ModelPixel centre, ModelPixel half_range);

// The smallest box that holds the range; no half-range is below 1/255.
KeyBox KeyBoxAround(const ByteRange& range);

// How the size of a box is measured.
enum class BoxNorm {
  kEven,
  kFirstChannelDouble,  // For HLS detection; the fourth channel does not count.
};

// How a box takes another in.
enum class BoxMerge {
  // The union's half-ranges around the centres weighted by hits. Over the many merges of detection
  // this keeps the key on the screen's main colour and subjects opaque.
  kWeighted,
  // The smallest box that holds both. The ellipsoid inside it can miss colours far off on a
  // diagonal, but it reaches no further in any channel than the two boxes did.
  kUnion,
};

enum class BoxAdded { kRejected, kMatched, kMerged, kAppended };

class KeyBoxList {
 public:
  std::span<const KeyBox> Boxes() const { return std::span(boxes_).first(count_); }
  int Count() const { return count_; }

  // Gives `box` a place of its own when there is room and it lies far from the others, else merges
  // it into the nearest. With a `limit` above 0, a box at that distance or more is rejected.
  BoxAdded AddKeyBox(const KeyBox& box, double limit, BoxNorm norm, BoxMerge merge);

  // Takes `box` in so that no colour of it, or of the list, is left out of the ellipsoids that the
  // keyer reads from the boxes: where one already holds it, nothing changes.
  void Enclose(const KeyBox& box);

  // From 1 to 16. Boxes above the new maximum are merged into the others, as unions.
  void SetKeyBoxMax(int maximum);
  void ClearKeyBoxList() { count_ = 0; }

  // Replaces the boxes with the record's exclude ranges, or with its other ranges.
  void KeyToBoxes(const CHROMA_KEY_RAW& key, bool exclude);
  // Appends the boxes to the record's ranges while there is room. Only centre, radii and the
  // reverse flag are written.
  void BoxesToKeys(CHROMA_KEY_RAW& key, bool exclude) const;

 private:
  void ReduceKeyBoxes(int count);

  std::array<KeyBox, kMaxKeys> boxes_{};
  int maximum_ = kMaxKeys;
  int count_ = 0;
};

}  // namespace verdiq
