/*
 * Keeps three things in step while a key is edited: the record, the two box lists and the sliders.
 * A pick or an area changes only the lists, and the record follows when ApplyKeyBoxes rebuilds its
 * ranges from them; SetKey goes the other way and fills the lists from a record. The history holds
 * whole states in a deque, with an index to the current one.
 */
#include "keying/key_state.h"

#include <algorithm>
#include <functional>

namespace verdiq {

void KeyState::ApplyKeyBoxes(eCK_Type type) {
  key.eType = type;
  key.nKeysUsed = 0;
  add_list.BoxesToKeys(key, false);
  exclude_list.BoxesToKeys(key, true);
  key = ApplyKeyAdjust(RemoveKeyAdjust(key, adjust), adjust);
}

void KeyState::SetKey(const CHROMA_KEY_RAW& record) {
  key = record;
  // Boxes carry no opacity floor, so the ranges are put in the lists' order to keep their own.
  std::stable_partition(key.arrKeys, key.arrKeys + UsedKeys(key).size(), std::not_fn(IsExcludeKey));
  add_list.KeyToBoxes(key, false);
  exclude_list.KeyToBoxes(key, true);
  ApplyKeyBoxes(key.eType);
}

void KeyState::TakeScreen(const KeyBoxList& screen, eCK_Type type) {
  if (screen.Count() == 0) {
    // The lists follow the record that stays, so that the next edit builds on the key in view.
    add_list.KeyToBoxes(key, false);
    exclude_list.KeyToBoxes(key, true);
    return;
  }
  add_list = screen;
  exclude_list.ClearKeyBoxList();
  ApplyKeyBoxes(type);
}

BoxAdded KeyState::AddPoint(const KeyBox& point, bool exclude, int max_keys, bool force) {
  // Lowering the maximum first is what makes the room: with 4 keys allowed it goes to 3, then back
  // to 4, which leaves a place for the new box.
  if (force) add_list.SetKeyBoxMax(std::max(max_keys, 1) - 1);
  add_list.SetKeyBoxMax(force ? std::max(max_keys, 2) : max_keys);
  exclude_list.SetKeyBoxMax(max_keys);

  KeyBoxList& list = exclude ? exclude_list : add_list;
  const BoxAdded added = list.AddKeyBox(point, 0, BoxNorm::kEven, BoxMerge::kUnion);
  if (added != BoxAdded::kMatched || !force) return added;
  // A forced pick that merely matched a box is added again with one place more than the list has
  // boxes, so here the maximum can end above `max_keys`.
  list.SetKeyBoxMax(list.Count() + 1);
  return list.AddKeyBox(point, 0, BoxNorm::kEven, BoxMerge::kUnion);
}

void KeyState::AddArea(const KeyBox& area, int max_keys) {
  // Both lists share the record's kMaxKeys ranges, so added boxes get only what the excluded ones
  // leave.
  const int room = kMaxKeys - exclude_list.Count();
  add_list.SetKeyBoxMax(max_keys < 1 ? room : std::min(max_keys, room));
  add_list.Enclose(area);
}

void KeyState::SetAdjustment(eCK_Adjust which, double value) {
  // The sliders' effect has to come off with the values that put it on, so this precedes the
  // change of the field.
  const CHROMA_KEY_RAW base = RemoveKeyAdjust(key, adjust);
  if (double* field = FindAdjustField(adjust, which)) *field = value;
  key = ApplyKeyAdjust(base, adjust);
}

void KeyState::Reset() {
  key = {};
  adjust = DefaultKeyAdjust();
  add_list.ClearKeyBoxList();
  exclude_list.ClearKeyBoxList();
}

void KeyHistory::PushKeyHistory(const KeyState& state) {
  // Drops the undone states. Past 513 states the oldest goes too, which leaves 512 steps to undo.
  states_.resize(current_ + 1);
  states_.push_back(state);
  if (states_.size() > kMaxSteps + 1) states_.pop_front();
  current_ = states_.size() - 1;
}

void KeyHistory::Restart(const KeyState& state) {
  states_.assign(1, state);
  current_ = 0;
}

bool KeyHistory::StepBack(int steps) {
  const size_t behind = current_;
  // From index 3, five steps back end at 0 and return true; the next call returns false.
  current_ -= std::min<size_t>(std::max(steps, 1), behind);
  return behind > 0;
}

bool KeyHistory::StepForward(int steps) {
  const size_t ahead = states_.size() - 1 - current_;
  current_ += std::min<size_t>(std::max(steps, 1), ahead);
  return ahead > 0;
}

}  // namespace verdiq
