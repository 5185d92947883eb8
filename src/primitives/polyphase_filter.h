// A Kaiser-windowed polyphase filter that reads a signal between its samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace verdiq {

class PolyphaseFilter {
 public:
  struct Shape {
    int half_length;  // samples read on either side of a position
    double roll_off;  // cut-off as a share of the lower of the two Nyquist frequencies
    double kaiser_alpha;
    double gain;
  };

  // All arguments are positive.
  PolyphaseFilter(int32_t in_rate, int32_t out_rate, const Shape& shape);

  // Output samples lie step() / phases() input samples apart; the fraction is in lowest terms.
  int64_t step() const { return step_; }
  int64_t phases() const { return phases_; }

  // The signal `phase` / phases() of a sample after `*sample`. Reads from sample[1 - half_length]
  // to sample[half_length].
  double ValueAt(const float* sample, int64_t phase) const;

 private:
  double Convolve(const float* sample, int64_t row) const;

  int64_t step_;
  int64_t phases_;
  int64_t rows_;
  size_t half_length_;
  std::vector<float> taps_;  // rows_ + 1 rows: the last one is a whole sample on
};

}  // namespace verdiq
