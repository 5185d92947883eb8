/*
 * Computes each output sample by evaluating a polyphase filter at a fractional position in the
 * buffered input. SetRates picks the filter, or none for plain copying; Resample then adds a
 * block, emits what has enough input on both sides and drops what is no longer needed. The buffer,
 * position_ and phase_ carry over between calls, and Flush emits the remainder against zeros.
 */
#include "audio/resampler.h"

#include <algorithm>

#include "primitives/sample_rounding.h"

namespace verdiq {
namespace {

// The gain leaves room for the peaks that lie between the samples of a full-scale signal.
constexpr PolyphaseFilter::Shape kFilterShape = {
    .half_length = Resampler::kHistory, .roll_off = 0.95, .kaiser_alpha = 9.0, .gain = 0.98};

}  // namespace

void Resampler::SetRates(int32_t in_rate, int32_t out_rate) {
  if (in_rate == in_rate_ && out_rate == out_rate_) return;
  *this = {};
  if (in_rate != out_rate) filter_.emplace(in_rate, out_rate, kFilterShape);
  // These zeros stand before the first sample, so that the filter can reach back from it.
  input_.assign(kHistory, 0.0f);
  position_ = kHistory;
  in_rate_ = in_rate;
  out_rate_ = out_rate;
}

template <typename Sample>
std::vector<Sample> Resampler::Resample(std::span<const Sample> input) {
  if (!filter_) return {input.begin(), input.end()};
  input_.insert(input_.end(), input.begin(), input.end());
  std::vector<Sample> output = FilterInput<Sample>();

  // A steep reduction of the rate can step beyond the input that has arrived.
  const size_t used = std::min(position_ - kHistory, input_.size());
  // Keeps kHistory samples before position_: at 100, 68 samples go and position_ becomes 32.
  input_.erase(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(used));
  position_ -= used;
  return output;
}

template <typename Sample>
std::vector<Sample> Resampler::Flush() {
  if (!filter_) return {};
  const size_t arrived = input_.size();
  input_.resize(arrived + kHistory);
  std::vector<Sample> output = FilterInput<Sample>();
  // The added zeros go again, but position_ stays advanced, so a second flush yields nothing.
  input_.resize(arrived);
  return output;
}

template <typename Sample>
std::vector<Sample> Resampler::FilterInput() {
  const PolyphaseFilter& filter = *filter_;
  std::vector<Sample> output;
  while (position_ + kHistory < input_.size()) {
    output.push_back(ToSample<Sample>(filter.ValueAt(&input_[position_], phase_)));
    phase_ += filter.step();
    // With 3 phases, a phase_ of 5 moves on one sample and leaves 2.
    position_ += static_cast<size_t>(phase_ / filter.phases());
    phase_ %= filter.phases();
  }
  return output;
}

// The template bodies are visible only here, so other sample types would not link.
template std::vector<int16_t> Resampler::Resample(std::span<const int16_t>);
template std::vector<float> Resampler::Resample(std::span<const float>);
template std::vector<int16_t> Resampler::Flush();
template std::vector<float> Resampler::Flush();

}  // namespace verdiq
