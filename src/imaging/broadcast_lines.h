// Standard-definition pictures come with more or fewer lines above the active ones. Between two
// such pictures those lines are dropped or added, since scaling by a few rows would blur them all.
#pragma once

#include <functional>
#include <initializer_list>

#include "imaging/described_picture.h"
#include "imaging/intermediate_picture.h"

namespace verdiq {

struct BroadcastLines {
  eQVideoFormat format;
  int fewest;
  int most;
};

inline constexpr BroadcastLines kNtscLines = {eQVF_NTSC, 480, 525};
inline constexpr BroadcastLines kPalLines = {eQVF_PAL, 576, 625};

using ConvertMatched = std::function<HRESULT(const ConstPicture& source, const Picture& target)>;

// Hands the pictures to `convert`. When just one of them has a standard's format and the other a
// number of lines within its range, the higher one comes without the surplus at its top. Rows cut
// off the target turn black.
HRESULT MatchBroadcastLines(std::initializer_list<BroadcastLines> standards, ConstPicture source,
                            const Picture& target, ScratchPair& scratch,
                            const ConvertMatched& convert);

}  // namespace verdiq
