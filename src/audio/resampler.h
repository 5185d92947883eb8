// Converts one channel to another sample rate, block after block without seams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "primitives/polyphase_filter.h"

namespace verdiq {

// `Sample` is int16_t or float.
class Resampler {
 public:
  // The samples that the filter needs on either side of a position. So many of a block's newest
  // samples are held back until the next block or a flush.
  static constexpr int kHistory = 32;

  // Both rates are positive. A change of either discards what was held back.
  void SetRates(int32_t in_rate, int32_t out_rate);

  // The output's first sample lines up with the first input sample. Equal rates pass the input
  // through unchanged and without delay.
  template <typename Sample>
  std::vector<Sample> Resample(std::span<const Sample> input);

  // What was held back, as if silence followed it.
  template <typename Sample>
  std::vector<Sample> Flush();

 private:
  template <typename Sample>
  std::vector<Sample> FilterInput();

  int32_t in_rate_ = 0;
  int32_t out_rate_ = 0;
  std::optional<PolyphaseFilter> filter_;  // none for equal rates
  std::vector<float> input_;

  // The next output sample lies phase_ / phases() after input_[position_]. Integers do not drift,
  // so the output does not depend on where the blocks were cut.
  size_t position_ = 0;
  int64_t phase_ = 0;
};

}  // namespace verdiq
