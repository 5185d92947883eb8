// Interleaved samples together with the record that describes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "audio/channels_buffer.h"
#include "primitives/sample_convert.h"
#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// None for the widths that are carried but never converted, such as 8-bit.
std::optional<SampleFormat> SampleFormatOf(int32_t bits);

constexpr PlanarForm PlanarFormOf(int32_t bits) {
  return bits == 16 ? PlanarForm::kInt16 : PlanarForm::kFloat;
}

// Whether audio can be split into channels and joined from them: kInvalidMedia for props that are
// not valid or of a width that is never converted, E_INVALIDARG for too many channels.
HRESULT CheckConvertible(const Q_AUD_PROPS& props);

// The bytes of `samples` samples of every channel, for a count that is known to fit in memory.
size_t AudioSize(const Q_AUD_PROPS& props, size_t samples);

// The whole samples of every channel in so many bytes; 0 for props that are not valid.
size_t AudioSamplesForBytes(const Q_AUD_PROPS& props, size_t bytes);

template <typename Byte>
struct BasicAudioView {
  Q_AUD_PROPS props{};
  std::span<Byte> bytes;

  size_t Samples() const { return AudioSamplesForBytes(props, bytes.size()); }

  // The range lies within Samples().
  BasicAudioView Slice(size_t first, size_t count) const {
    return {props, bytes.subspan(AudioSize(props, first), AudioSize(props, count))};
  }

  operator BasicAudioView<const Byte>() const requires(!std::is_const_v<Byte>) {
    return {props, bytes};
  }
};

using AudioView = BasicAudioView<uint8_t>;
using ConstAudioView = BasicAudioView<const uint8_t>;

}  // namespace verdiq
