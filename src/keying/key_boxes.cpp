#include "keying/key_boxes.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/numbers.h"
#include "keying/key_adjust.h"
#include "primitives/saturate.h"

namespace verdiq {
namespace {

using Channels = KeyBox::Channels;
using ByteOrder = std::array<int, 4>;

// The byte that holds each channel.
constexpr ByteOrder kPixelOrder = {2, 1, 0, 3};
constexpr ByteOrder kRgbKeyOrder = {0, 1, 2, 3};

// An RGB key has red in byte 0; a key of the other models has the bytes of its pixels.
const ByteOrder& ByteOrderOf(const CHROMA_KEY_RAW& key) {
  return key.eType == eCKT_RGB ? kRgbKeyOrder : kPixelOrder;
}

Channels ToChannels(ModelPixel bytes, const ByteOrder& order) {
  Channels channels{};
  for (int k = 0; k < 4; ++k) channels[k] = bytes[order[k]] / kFullScale;
  return channels;
}

// Merging can grow a half-range past 1, and that must not wrap to a tiny radius.
int32_t ToKeyBytes(const Channels& channels, const ByteOrder& order) {
  ModelPixel bytes{};
  for (int k = 0; k < 4; ++k) {
    bytes[order[k]] = SaturateByte(RoundToInt(channels[k] * kFullScale));
  }
  return std::bit_cast<int32_t>(bytes);
}

double Low(const KeyBox& box, int k) { return box.centre[k] - box.half_range[k]; }
double High(const KeyBox& box, int k) { return box.centre[k] + box.half_range[k]; }

bool KeyBoxInside(const KeyBox& outer, const KeyBox& inner) {
  for (int k = 0; k < 4; ++k) {
    if (Low(inner, k) < Low(outer, k) || High(inner, k) > High(outer, k)) return false;
  }
  return true;
}

Channels UnionHalfRanges(const KeyBox& a, const KeyBox& b) {
  Channels half{};
  for (int k = 0; k < 4; ++k) {
    half[k] = (std::max(High(a, k), High(b, k)) - std::min(Low(a, k), Low(b, k))) / 2;
  }
  return half;
}

double KeyBoxNorm(const Channels& r, BoxNorm norm) {
  return norm == BoxNorm::kEven ? r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]
                                : r[0] * r[0] + r[1] * r[1] / 2 + r[2] * r[2] / 2;
}

// How much `known` would grow by taking `box` in. Where `box` covers it, it becomes `box`.
double KeyBoxDistance(KeyBox& known, const KeyBox& box, BoxNorm norm) {
  if (KeyBoxInside(known, box)) return 0;
  const double known_size = KeyBoxNorm(known.half_range, norm);
  const double union_size = KeyBoxNorm(UnionHalfRanges(known, box), norm);
  if (known_size >= union_size) return 0;
  if (KeyBoxNorm(box.half_range, norm) < union_size) return union_size - known_size;
  known = box;
  return 0;
}

// The keyer reads a box as the ellipsoid inside it. This bounds how far that of `inner` reaches, in
// radii of that of `outer`: up to 1 it lies within.
double EllipsoidReach(const KeyBox& outer, const KeyBox& inner) {
  double offset_squared = 0;
  double extent = 0;
  for (int k = 0; k < kColorChannels; ++k) {
    const double radius = std::max(outer.half_range[k], 1 / kFullScale);
    offset_squared += std::pow((inner.centre[k] - outer.centre[k]) / radius, 2);
    extent = std::max(extent, inner.half_range[k] / radius);
  }
  return std::sqrt(offset_squared) + extent;
}

// The smallest box that holds both. Hits weigh nothing.
KeyBox UnionOf(const KeyBox& a, const KeyBox& b) {
  KeyBox both{.half_range = UnionHalfRanges(a, b)};
  for (int k = 0; k < 4; ++k) both.centre[k] = std::min(Low(a, k), Low(b, k)) + both.half_range[k];
  return both;
}

// Detection meets the screen's main colour in block after block: the centre leans towards the box
// met more often. The half-ranges are the union's, not widened, as widening would compound over
// the many merges of one detection.
KeyBox WeightedUnionOf(const KeyBox& a, const KeyBox& b) {
  KeyBox both{.half_range = UnionHalfRanges(a, b)};
  for (int k = 0; k < 4; ++k) {
    both.centre[k] =
        (a.centre[k] * (a.hits + 1) + b.centre[k] * (b.hits + 1)) / (a.hits + 1 + b.hits + 1);
  }
  return both;
}

void MergeKeyBoxes(KeyBox& into, const KeyBox& box, BoxMerge merge) {
  into = merge == BoxMerge::kWeighted ? WeightedUnionOf(into, box) : UnionOf(into, box);
}

// The keyer clears the ellipsoid inside a box, and that of the union misses the corners of what it
// took in: so the union is widened until its ellipsoid holds both of theirs.
KeyBox EnclosingOf(const KeyBox& a, const KeyBox& b) {
  KeyBox both = UnionOf(a, b);
  const double growth = std::max({1.0, EllipsoidReach(both, a), EllipsoidReach(both, b)});
  for (int k = 0; k < kColorChannels; ++k) both.half_range[k] *= growth;
  return both;
}

struct Nearest {
  KeyBox* box;
  double distance;
};

// The first on ties. `boxes` is not empty.
Nearest FindNearestKeyBox(std::span<KeyBox> boxes, const KeyBox& box, BoxNorm norm) {
  Nearest nearest{&boxes[0], KeyBoxDistance(boxes[0], box, norm)};
  for (KeyBox& known : boxes.subspan(1)) {
    if (nearest.distance == 0) break;
    const double distance = KeyBoxDistance(known, box, norm);
    if (distance < nearest.distance) nearest = {&known, distance};
  }
  return nearest;
}

}  // namespace

KeyBox KeyBoxFromPixel(ModelPixel centre, ModelPixel half_range) {
  return {ToChannels(centre, kPixelOrder), ToChannels(half_range, kPixelOrder)};
}

KeyBox KeyBoxAround(const ByteRange& range) {
  KeyBox box;
  for (int k = 0; k < 4; ++k) {
    const int low = range.low[kPixelOrder[k]];
    const int high = range.high[kPixelOrder[k]];
    box.centre[k] = (high + low) / (2 * kFullScale);
    box.half_range[k] = std::max((high - low) / (2 * kFullScale), 1 / kFullScale);
  }
  return box;
}

BoxAdded KeyBoxList::AddKeyBox(const KeyBox& box, double limit, BoxNorm norm, BoxMerge merge) {
  if (count_ > 0) {
    const Nearest nearest = FindNearestKeyBox(std::span(boxes_).first(count_), box, norm);
    if (nearest.distance == 0) {
      // Only the first box, the screen's main colour, gains weight from a match.
      if (nearest.box == &boxes_[0]) ++boxes_[0].hits;
      return BoxAdded::kMatched;
    }
    if (limit > 0 && nearest.distance >= limit) return BoxAdded::kRejected;
    const bool stands_apart = KeyBoxNorm(box.half_range, norm) < 2 * nearest.distance;
    if (count_ >= maximum_ || !stands_apart) {
      MergeKeyBoxes(*nearest.box, box, merge);
      return BoxAdded::kMerged;
    }
  }
  boxes_[count_++] = box;
  return BoxAdded::kAppended;
}

void KeyBoxList::Enclose(const KeyBox& box) {
  const std::span<KeyBox> known = std::span(boxes_).first(count_);
  for (const KeyBox& outer : known) {
    if (EllipsoidReach(outer, box) <= 1) return;
  }
  if (count_ < maximum_) {
    boxes_[count_++] = box;
    return;
  }
  KeyBox& nearest = *FindNearestKeyBox(known, box, BoxNorm::kEven).box;
  nearest = EnclosingOf(nearest, box);
}

void KeyBoxList::SetKeyBoxMax(int maximum) {
  maximum_ = std::clamp(maximum, 1, kMaxKeys);
  ReduceKeyBoxes(maximum_);
}

// On the way to a single box, each is merged into the one before it; else into the nearest.
void KeyBoxList::ReduceKeyBoxes(int count) {
  while (count_ > count) {
    const KeyBox& last = boxes_[--count_];
    const std::span<KeyBox> others = std::span(boxes_).first(count_);
    MergeKeyBoxes(count == 1 ? others.back() : *FindNearestKeyBox(others, last, BoxNorm::kEven).box,
                  last, BoxMerge::kUnion);
  }
}

void KeyBoxList::KeyToBoxes(const CHROMA_KEY_RAW& key, bool exclude) {
  count_ = 0;
  for (const SINGLE_KEY& single : UsedKeys(key)) {
    if (IsExcludeKey(single) != exclude) continue;
    boxes_[count_++] = {ToChannels(std::bit_cast<ModelPixel>(single.nValue), ByteOrderOf(key)),
                        ToChannels(std::bit_cast<ModelPixel>(single.nDelta), ByteOrderOf(key))};
  }
}

void KeyBoxList::BoxesToKeys(CHROMA_KEY_RAW& key, bool exclude) const {
  for (const KeyBox& box : Boxes()) {
    if (key.nKeysUsed == kMaxKeys) return;
    SINGLE_KEY& single = key.arrKeys[key.nKeysUsed++];
    single.nValue = ToKeyBytes(box.centre, ByteOrderOf(key));
    single.nDelta = ToKeyBytes(box.half_range, ByteOrderOf(key));
    single.nReverseKey = exclude;
  }
}

}  // namespace verdiq
