/*
 * Tabulates low-pass filters for evenly spaced positions between two samples, then reads the
 * signal at a phase by convolving with the row for it, or by blending the results of the two
 * nearest rows. From 44100 to 48000 the step is 147 and there are 160 phases, each with a row of
 * its own.
 */
#include "primitives/polyphase_filter.h"

#include <algorithm>
#include <numeric>

#include "primitives/filter_design.h"
#include "primitives/signal_kernels.h"

namespace verdiq {
namespace {

// Rates without a large common divisor have as many phases as samples in a second. Those between
// two rows are interpolated, which at this spacing leaves an error below -115 dB.
constexpr int64_t kMaxRows = 1024;

}  // namespace

PolyphaseFilter::PolyphaseFilter(int32_t in_rate, int32_t out_rate, const Shape& shape)
    : step_(in_rate / std::gcd(in_rate, out_rate)),
      phases_(out_rate / std::gcd(in_rate, out_rate)),
      rows_(std::min(phases_, kMaxRows)),
      half_length_(static_cast<size_t>(shape.half_length)) {
  // In cycles per input sample: from 48000 to 24000 with a roll-off of 0.9 it is 0.225.
  const double cutoff = 0.5 * shape.roll_off * std::min(in_rate, out_rate) / in_rate;
  std::vector<double> row_taps(2 * half_length_);
  taps_.reserve(row_taps.size() * static_cast<size_t>(rows_ + 1));
  for (int64_t row = 0; row <= rows_; ++row) {
    const double fraction = static_cast<double>(row) / static_cast<double>(rows_);
    // Tap half_length - 1 falls on `*sample`, so the fraction moves the centre from there towards
    // the next sample.
    DesignLowPass(cutoff, shape.half_length - 1 + fraction, shape.kaiser_alpha, row_taps);
    for (const double tap : row_taps) taps_.push_back(static_cast<float>(tap * shape.gain));
  }
}

double PolyphaseFilter::ValueAt(const float* sample, int64_t phase) const {
  // With 44101 phases and 1024 rows, phase 100 gives row 2 and remainder 14198, a weight of about
  // 0.32 for row 3.
  const int64_t row = phase * rows_ / phases_;
  const int64_t remainder = phase * rows_ % phases_;
  const double value = Convolve(sample, row);
  if (remainder == 0) return value;
  const double weight = static_cast<double>(remainder) / static_cast<double>(phases_);
  return value + (Convolve(sample, row + 1) - value) * weight;
}

double PolyphaseFilter::Convolve(const float* sample, int64_t row) const {
  const size_t length = 2 * half_length_;
  return SignalKernelsFor<float>().dot(sample + 1 - half_length_,
                                       &taps_[static_cast<size_t>(row) * length], length);
}

}  // namespace verdiq
