// Standard-definition pictures come with more or fewer lines above the active ones. Between two
// such pictures those lines are dropped or added, since scaling by a few rows would blur them all.
#pragma once

#include "imaging/described_picture.h"

namespace verdiq {

struct BroadcastLines {
  eQVideoFormat format;
  int fewest;
  int most;
};

inline constexpr BroadcastLines kNtscLines = {eQVF_NTSC, 480, 525};
inline constexpr BroadcastLines kPalLines = {eQVF_PAL, 576, 625};

// When just one of the pictures has the standard's format and the other a number of lines within
// its range, cuts the surplus off the top of the higher one. Rows cut off the target turn black.
void MatchBroadcastLines(const BroadcastLines& standard, ConstPicture& source, Picture& target);

}  // namespace verdiq
