// Chokes and softens the edges of a matte.
#pragma once

#include <cstdint>
#include <optional>

#include "primitives/scratch_plane.h"
#include "verdiq/results.h"

namespace verdiq {

// The edge pass needs a pixel with neighbours all round; for a smaller matte this is the answer.
inline constexpr int kMinEdgePassSize = 3;
inline constexpr HRESULT kTooSmallForEdgePass = PrimitiveResult(-6);

// With `edges` = N, each of N - 1 rounds erodes the matte, blurs it and caps it at what the keys
// made it, and a Gauss ends the pass. The matte's outermost pixels stay as they are.
class EdgePass {
 public:
  struct Scratch {
    ScratchPlane eroded, choked;
  };

  // How many pixels away the keyed matte can influence the result.
  static int Reach(int edges);

  // `edges` is 1 or more. Only the rows within reach of those asked for need to be keyed yet.
  EdgePass(int edges, ConstPlane keyed, Scratch& scratch);

  // Fills `result` with the rows from `top` on.
  void Run(int top, Plane result);

 private:
  struct Area {
    int left, top, right, bottom;
  };

  Area WindowAround(const Area& area) const;
  ConstPlane KeyedIn(const Area& area) const;
  std::optional<uint8_t> FlatResult(const Area& area) const;
  ConstPlane Filtered(const Area& area);

  const int rounds_;
  const int reach_;
  const ConstPlane keyed_;
  Scratch& scratch_;
};

}  // namespace verdiq
