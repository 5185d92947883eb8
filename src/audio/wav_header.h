// The bytes that stand before the samples of a RIFF/WAVE file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "verdiq/com.h"
#include "verdiq/frame_records.h"

namespace verdiq {

// Where the size of all that follows it stands.
inline constexpr size_t kRiffSizeOffset = 4;

// An RF64 file has this in the 32-bit size fields of its RIFF and data chunks, and their sizes in
// 64 bits in the ds64 chunk that must come first; its body begins at kDs64Offset.
inline constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;
inline constexpr size_t kDs64Offset = 20;

// The fields of a ds64 chunk that count bytes and samples.
struct WavDs64 {
  uint64_t riff_size;
  uint64_t data_size;
  uint64_t sample_count;  // the samples of each channel
};

struct WavLayout {
  Q_AUD_PROPS props{};
  uint64_t header_size = 0;  // the offset of the first sample; the data size stands just before it
  uint64_t data_size = 0;    // as the header claims it, which may be more than the file holds
  bool is_rf64 = false;      // the sizes are those of the ds64 chunk
};

// Fills all of `bytes` from the file at `offset`, which lies within the file.
using WavBytesReader = std::function<HRESULT(uint64_t offset, std::span<uint8_t> bytes)>;

// 44 bytes for mono and stereo of up to 16 bits, else 68. Empty for a format or a size that the
// header's fields cannot hold.
std::vector<uint8_t> BuildWavHeader(const Q_AUD_PROPS& props, uint64_t data_size);

// Walks the chunks of a RIFF or RF64 file of `file_size` bytes to its format and the header of its
// samples, whichever comes first and whatever stands before them. `layout` is none unless the file
// is uncompressed WAV audio and the header of its samples lies wholly within it. Only a failure to
// read fails.
HRESULT ReadWavLayout(uint64_t file_size, const WavBytesReader& read,
                      std::optional<WavLayout>* layout);

// Whether samples of the one format can follow those of the other in a file.
bool WavPropsEqual(const Q_AUD_PROPS& a, const Q_AUD_PROPS& b);

}  // namespace verdiq
