// Windowed-sinc low-pass filters for audio. Cut-offs are in cycles a sample, so 0.5 is the Nyquist
// frequency.
#pragma once

#include <span>

namespace verdiq {

// Fills `taps` with a low-pass of unit gain at 0 Hz whose centre lies at tap position `centre`. The
// Kaiser window reaches half the tap count to either side; a `kaiser_alpha` of 0 makes it
// rectangular.
void DesignLowPass(double cutoff, double centre, double kaiser_alpha, std::span<double> taps);

}  // namespace verdiq
