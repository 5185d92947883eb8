/*
 * Sums nine weighted source bytes of one channel for each target byte, then divides and clamps.
 */
#include "primitives/convolve.h"

#include <algorithm>

namespace verdiq {

void Convolve3x3(ConstPlane source, Plane target, int channels, const Kernel3x3& kernel) {
  const int row_bytes = source.width * channels;
  for (int y = 0; y < source.height; ++y) {
    const uint8_t* const rows[3] = {source.Row(std::max(y - 1, 0)), source.Row(y),
                                    source.Row(std::min(y + 1, source.height - 1))};
    uint8_t* out = target.Row(y);
    for (int x = 0; x < row_bytes; ++x) {
      // Neighbours in a channel lie `channels` bytes apart; an edge byte stands in for its missing
      // neighbour.
      const int left = x < channels ? x : x - channels;
      const int right = x < row_bytes - channels ? x + channels : x;
      // Rounds to nearest: with a divisor of 16, 24 becomes 32 / 16 = 2, not 1.
      int sum = kernel.divisor / 2;
      for (int i = 0; i < 3; ++i) {
        const int* weights = kernel.weights[i];
        sum += weights[0] * rows[i][left] + weights[1] * rows[i][x] + weights[2] * rows[i][right];
      }
      out[x] = static_cast<uint8_t>(std::clamp(sum / kernel.divisor, 0, 255));
    }
  }
}

}  // namespace verdiq
