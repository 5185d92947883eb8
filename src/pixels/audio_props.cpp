/*
 * Measures audio in bytes from its props, giving 0 where the props are invalid or a product
 * overflows.
 */
#include "pixels/audio_props.h"

#include "pixels/int_math.h"

namespace verdiq {

bool IsAudioPropsValid(const Q_AUD_PROPS& props) {
  return props.nChannels > 0 && props.nSamplesPerSec > 0 && props.nBitsPerSample != 0;
}

int32_t AudioBytesPerSample(int32_t bits, bool three_as_four) {
  // Part bytes round up, so 20 bits take 3 bytes, which three_as_four then widens to 4.
  const auto bytes = static_cast<int32_t>(DivideRoundingUp(Magnitude(bits), 8));
  return three_as_four && bytes == 3 ? 4 : bytes;
}

int64_t AudioBytesForSamples(const Q_AUD_PROPS& props, int64_t samples) {
  if (!IsAudioPropsValid(props)) return 0;
  const int64_t all_channels =
      SizeOrZero(int64_t{props.nChannels} * AudioBytesPerSample(props.nBitsPerSample));
  int64_t bytes = 0;
  return __builtin_mul_overflow(samples, all_channels, &bytes) ? 0 : bytes;
}

}  // namespace verdiq
