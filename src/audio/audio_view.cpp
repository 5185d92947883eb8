/*
 * Derives from a props record what the conversions need: a sample format, a verdict, and sizes in
 * bytes or in whole samples.
 */
#include "audio/audio_view.h"

#include "pixels/audio_props.h"
#include "platform/result.h"

namespace verdiq {

std::optional<SampleFormat> SampleFormatOf(int32_t bits) {
  if (bits == 16) return SampleFormat::kInt16;
  if (bits == 24) return SampleFormat::kInt24;
  if (bits == 32) return SampleFormat::kInt32;
  // A negative width means float here, and only one of four bytes is converted.
  if (bits < 0 && AudioBytesPerSample(bits) == sizeof(float)) return SampleFormat::kFloat;
  return std::nullopt;
}

HRESULT CheckConvertible(const Q_AUD_PROPS& props) {
  if (!IsAudioPropsValid(props)) return kInvalidMedia;
  if (props.nChannels > kMaxAudioChannels) return E_INVALIDARG;
  return SampleFormatOf(props.nBitsPerSample) ? S_OK : kInvalidMedia;
}

size_t AudioSize(const Q_AUD_PROPS& props, size_t samples) {
  return static_cast<size_t>(AudioBytesForSamples(props, static_cast<int64_t>(samples)));
}

size_t AudioSamplesForBytes(const Q_AUD_PROPS& props, size_t bytes) {
  const size_t step = AudioSize(props, 1);
  // The division drops an incomplete last sample: 10 bytes of 16-bit stereo hold 2.
  return step == 0 ? 0 : bytes / step;
}

}  // namespace verdiq
