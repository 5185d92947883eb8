// The bytes that stand before the samples of a RIFF/WAVE file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// The data chunk must begin within so many bytes of the file.
inline constexpr size_t kWavHeaderLimit = 1024;

// Where the size of all that follows it stands.
inline constexpr size_t kRiffSizeOffset = 4;

struct WavLayout {
  Q_AUD_PROPS props{};
  uint32_t header_size = 0;  // the offset of the first sample; the data size stands just before it
  uint32_t data_size = 0;    // as the header claims it, which may be more than the file holds
};

// 44 bytes for mono and stereo of up to 16 bits, else 68. Empty for a format or a size that the
// header's fields cannot hold.
std::vector<uint8_t> BuildWavHeader(const Q_AUD_PROPS& props, uint64_t data_size);

// None unless `start` begins an uncompressed WAV file whose first chunk is the format.
std::optional<WavLayout> ParseWavHeader(std::span<const uint8_t> start);

// Whether samples of the one format can follow those of the other in a file.
bool WavPropsEqual(const Q_AUD_PROPS& a, const Q_AUD_PROPS& b);

}  // namespace verdiq
