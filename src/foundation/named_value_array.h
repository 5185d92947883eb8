// The container behind every name-keyed collection: attributes, child nodes and a frame's maps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/names.h"

namespace verdiq {

// Named values in insertion order. Names are matched by NameHash64 alone, so letter case does not
// count. They stay unique unless Append is used. The owner provides the locking.
template <typename V>
class NamedValueArray {
 public:
  struct Entry {
    std::u16string name;
    V value;
  };

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const Entry& operator[](size_t position) const { return entries_[position]; }
  V& ValueAt(size_t position) { return entries_[position].value; }

  // The entry at an index that a caller gave, or null when there is none.
  const Entry* At(int64_t index) const {
    return index >= 0 && std::cmp_less(index, size()) ? &entries_[static_cast<size_t>(index)]
                                                      : nullptr;
  }

  // The n-th value of that name, or null. The pointer holds until the array changes.
  const V* Find(std::u16string_view name, size_t n = 0) const {
    const size_t position = PositionOf(name, n);
    return position < size() ? &entries_[position].value : nullptr;
  }
  V* Find(std::u16string_view name, size_t n = 0) {
    const size_t position = PositionOf(name, n);
    return position < size() ? &entries_[position].value : nullptr;
  }

  // Where the entries of that name stand, in ascending order.
  std::span<const size_t> PositionsOf(std::u16string_view name) const {
    const auto found = index_.find(NameHash64(name));
    if (found == index_.end()) return {};
    return found->second;
  }

  // An existing entry keeps its place and the spelling of its name.
  void Set(std::u16string_view name, V value) {
    if (V* existing = Find(name)) {
      *existing = std::move(value);
    } else {
      Append(name, std::move(value));
    }
  }

  bool AddIfAbsent(std::u16string_view name, V value) {
    if (Find(name)) return false;
    Append(name, std::move(value));
    return true;
  }

  // Adds at the end, also when the name is there already.
  void Append(std::u16string_view name, V value) {
    entries_.push_back({std::u16string(name), std::move(value)});
    try {
      index_[NameHash64(name)].push_back(size() - 1);
    } catch (...) {
      entries_.pop_back();
      throw;
    }
  }

  void RenameAt(size_t position, std::u16string_view name) {
    std::u16string new_name(name);
    Positions& positions = index_[NameHash64(name)];
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
    Unindex(position);
    entries_[position].name = std::move(new_name);
  }

  // False when the name is absent.
  bool Remove(std::u16string_view name) {
    const size_t position = PositionOf(name, 0);
    if (position == size()) return false;
    RemoveAt(position);
    return true;
  }

  void RemoveAt(size_t position) {
    Unindex(position);
    for (auto& [hash, positions] : index_) {
      for (size_t& other : positions) other -= other > position ? 1 : 0;
    }
    entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(position));
  }

  void RemoveAll() {
    index_.clear();
    entries_.clear();
  }

 private:
  using Positions = std::vector<size_t>;  // Ascending.

  // size() when there is no such entry.
  size_t PositionOf(std::u16string_view name, size_t n) const {
    const std::span<const size_t> positions = PositionsOf(name);
    return n < positions.size() ? positions[n] : size();
  }

  void Unindex(size_t position) {
    const auto found = index_.find(NameHash64(entries_[position].name));
    Positions& positions = found->second;
    positions.erase(std::lower_bound(positions.begin(), positions.end(), position));
    if (positions.empty()) index_.erase(found);
  }

  std::vector<Entry> entries_;
  // Ordered rather than hashed: names come from outside, and no choice of them makes this slow.
  std::map<uint64_t, Positions> index_;
};

}  // namespace verdiq
