// A key while it is edited, and the history of its edits.
#pragma once

#include <deque>

#include "keying/key_adjust.h"
#include "keying/key_boxes.h"

namespace verdiq {

struct KeyState {
  CHROMA_KEY_RAW key{};
  CK_ADJUST adjust = DefaultKeyAdjust();
  KeyBoxList add_list;      // Becomes the ranges that are keyed out.
  KeyBoxList exclude_list;  // Becomes the reverse ranges.

  // Rebuilds the record's ranges from the lists, added ones first, in the model `type`.
  void ApplyKeyBoxes(eCK_Type type);
  // Takes a record, whose ramps, spill values and clamps then follow `adjust`.
  void SetKey(const CHROMA_KEY_RAW& record);
  // Starts over from a detected screen. When none was found, the record keeps its ranges and the
  // lists are made from them again.
  void TakeScreen(const KeyBoxList& screen, eCK_Type type);
  // Adds a picked colour to a list of at most `max_keys` boxes. With `force` room is made for it.
  BoxAdded AddPoint(const KeyBox& point, bool exclude, int max_keys, bool force);
  // Adds the colours of an area, none of them left out. `max_keys` below 1 sets no limit.
  void AddArea(const KeyBox& area, int max_keys);
  // A selector that names no slider only applies the others anew.
  void SetAdjustment(eCK_Adjust which, double value);
  // No key and the default sliders; the lists keep their maxima.
  void Reset();
};

class KeyHistory {
 public:
  static constexpr size_t kMaxSteps = 512;

  const KeyState& Current() const { return states_[current_]; }

  // Makes `state` the newest, and forgets what could have been redone.
  void PushKeyHistory(const KeyState& state);
  // Whether any edit has been made: else the current state is where the history starts.
  bool HasSteps() const { return states_.size() > 1; }
  // Makes `state` the start of the history, with nothing to undo or redo.
  void Restart(const KeyState& state);

  // Each moves at least one step, and stops at its end. False when there was nothing to undo, or
  // to redo.
  bool StepBack(int steps);
  bool StepForward(int steps);

 private:
  std::deque<KeyState> states_{KeyState{}};  // Oldest first.
  size_t current_ = 0;
};

}  // namespace verdiq
