#include "audio/wav_header.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "pixels/audio_props.h"

namespace verdiq {
namespace {

using ChunkId = std::array<char, 4>;
constexpr ChunkId kRiff = {'R', 'I', 'F', 'F'};
constexpr ChunkId kWave = {'W', 'A', 'V', 'E'};
constexpr ChunkId kFormat = {'f', 'm', 't', ' '};
constexpr ChunkId kData = {'d', 'a', 't', 'a'};

constexpr uint16_t kPcmTag = 1;
constexpr uint16_t kFloatTag = 3;
constexpr uint16_t kExtensibleTag = 0xFFFE;
constexpr GUID kPcmSubFormat = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
constexpr GUID kFloatSubFormat = MakeGuid("00000003-0000-0010-8000-00AA00389B71");

// These records are the file's bytes: it is little-endian, like every supported processor.
struct ChunkHeader {
  ChunkId id;
  uint32_t size;
};

struct FileStart {
  ChunkHeader riff;
  ChunkId form;
  ChunkHeader format;
};

struct WaveFormat {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
};

struct WaveFormatExtension {
  uint16_t cbSize;
  uint16_t wValidBitsPerSample;
  uint32_t dwChannelMask;
  GUID SubFormat;
};

static_assert(sizeof(FileStart) == 20 && sizeof(WaveFormat) == 16 &&
              sizeof(WaveFormatExtension) == 24);
constexpr uint16_t kExtensionSize = sizeof(WaveFormatExtension) - sizeof(uint16_t);

template <typename Record>
void AppendRecord(std::vector<uint8_t>& bytes, const Record& record) {
  const size_t offset = bytes.size();
  bytes.resize(offset + sizeof record);
  std::memcpy(&bytes[offset], &record, sizeof record);
}

template <typename Record>
std::optional<Record> RecordAt(std::span<const uint8_t> bytes, uint64_t offset) {
  if (offset + sizeof(Record) > bytes.size()) return std::nullopt;
  Record record;
  std::memcpy(&record, &bytes[offset], sizeof record);
  return record;
}

bool IsFloat(const Q_AUD_PROPS& props) { return props.nBitsPerSample < 0; }

int64_t ContainerBits(const Q_AUD_PROPS& props) {
  return int64_t{AudioBytesPerSample(props.nBitsPerSample)} * 8;
}

std::optional<WaveFormat> WavFormatFromProps(const Q_AUD_PROPS& props) {
  const int64_t block_align = AudioBytesForSamples(props, 1);
  if (block_align < 1 || block_align > UINT16_MAX || ContainerBits(props) > UINT16_MAX ||
      block_align * props.nSamplesPerSec > UINT32_MAX) {
    return std::nullopt;
  }
  return WaveFormat{.wFormatTag = IsFloat(props) ? kFloatTag : kPcmTag,
                    .nChannels = static_cast<uint16_t>(props.nChannels),
                    .nSamplesPerSec = static_cast<uint32_t>(props.nSamplesPerSec),
                    .nAvgBytesPerSec = static_cast<uint32_t>(block_align * props.nSamplesPerSec),
                    .nBlockAlign = static_cast<uint16_t>(block_align),
                    .wBitsPerSample = static_cast<uint16_t>(ContainerBits(props))};
}

WaveFormatExtension WavExtensionFromProps(const Q_AUD_PROPS& props) {
  return {.cbSize = kExtensionSize,
          .wValidBitsPerSample = static_cast<uint16_t>(std::abs(props.nBitsPerSample)),
          .dwChannelMask = (1u << (props.nChannels % 32)) - 1,
          .SubFormat = IsFloat(props) ? kFloatSubFormat : kPcmSubFormat};
}

std::optional<Q_AUD_PROPS> WavPropsFromFormat(std::span<const uint8_t> format_chunk) {
  const auto format = RecordAt<WaveFormat>(format_chunk, 0);
  if (!format) return std::nullopt;
  const auto extension = RecordAt<WaveFormatExtension>(format_chunk, sizeof(WaveFormat));
  const GUID sub_format =
      extension && extension->cbSize >= kExtensionSize ? extension->SubFormat : GUID{};

  const uint16_t tag = format->wFormatTag;
  const bool is_float = tag == kFloatTag || sub_format == kFloatSubFormat;
  const bool is_plain = tag == kExtensibleTag ? is_float || sub_format == kPcmSubFormat
                                              : tag == kPcmTag || tag == kFloatTag;
  Q_AUD_PROPS props{};
  props.nChannels = format->nChannels;
  props.nSamplesPerSec = static_cast<int32_t>(format->nSamplesPerSec);
  props.nBitsPerSample = is_float ? -format->wBitsPerSample : format->wBitsPerSample;
  if (!is_plain || !IsAudioPropsValid(props)) return std::nullopt;
  return props;
}

// Chunks begin on even offsets.
uint64_t PaddedSize(const ChunkHeader& chunk) { return uint64_t{chunk.size} + chunk.size % 2; }

}  // namespace

std::vector<uint8_t> BuildWavHeader(const Q_AUD_PROPS& props, uint64_t data_size) {
  const std::optional<WaveFormat> format = WavFormatFromProps(props);
  if (!format) return {};
  const bool extended = format->nChannels > 2 || format->wBitsPerSample > 16;
  const uint32_t format_size = sizeof(WaveFormat) + (extended ? sizeof(WaveFormatExtension) : 0);
  const uint64_t riff_size = sizeof kWave + 2 * sizeof(ChunkHeader) + format_size + data_size;
  if (riff_size > UINT32_MAX) return {};

  std::vector<uint8_t> header;
  AppendRecord(header,
               FileStart{{kRiff, static_cast<uint32_t>(riff_size)}, kWave, {kFormat, format_size}});
  AppendRecord(header, *format);
  // The tag stays the plain one, so that readers that know no extension take the file too.
  if (extended) AppendRecord(header, WavExtensionFromProps(props));
  AppendRecord(header, ChunkHeader{kData, static_cast<uint32_t>(data_size)});
  return header;
}

std::optional<WavLayout> ParseWavHeader(std::span<const uint8_t> start) {
  const auto file = RecordAt<FileStart>(start, 0);
  if (!file || file->riff.id != kRiff || file->form != kWave || file->format.id != kFormat) {
    return std::nullopt;
  }
  uint64_t offset = sizeof(FileStart) + PaddedSize(file->format);
  auto chunk = RecordAt<ChunkHeader>(start, offset);
  while (chunk && chunk->id != kData) {
    offset += sizeof(ChunkHeader) + PaddedSize(*chunk);
    chunk = RecordAt<ChunkHeader>(start, offset);
  }
  const uint64_t header_size = offset + sizeof(ChunkHeader);
  if (!chunk || header_size >= start.size()) return std::nullopt;

  const auto props = WavPropsFromFormat(start.subspan(sizeof(FileStart), file->format.size));
  if (!props) return std::nullopt;
  return WavLayout{*props, static_cast<uint32_t>(header_size), chunk->size};
}

bool WavPropsEqual(const Q_AUD_PROPS& a, const Q_AUD_PROPS& b) {
  return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
         ContainerBits(a) == ContainerBits(b) && IsFloat(a) == IsFloat(b);
}

}  // namespace verdiq
