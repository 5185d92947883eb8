/*
 * Builds the header that goes before samples, and finds the format and the samples in a file that
 * is being read. Building turns the audio properties into fixed records and returns nothing when a
 * field would overflow. Reading checks the start of the file, fetches the 64-bit sizes of an RF64
 * file, and walks the chunks through a buffered window until it has both the format and the data
 * header. Content that it does not recognize gives success with no layout, so callers must test
 * the layout as well as the result.
 */
#include "audio/wav_header.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "pixels/audio_props.h"
#include "platform/result.h"

namespace verdiq {
namespace {

using ChunkId = std::array<char, 4>;
constexpr ChunkId kRiff = {'R', 'I', 'F', 'F'};
constexpr ChunkId kRf64 = {'R', 'F', '6', '4'};
constexpr ChunkId kDs64 = {'d', 's', '6', '4'};
constexpr ChunkId kWave = {'W', 'A', 'V', 'E'};
constexpr ChunkId kFormat = {'f', 'm', 't', ' '};
constexpr ChunkId kData = {'d', 'a', 't', 'a'};

constexpr uint16_t kPcmTag = 1;
constexpr uint16_t kFloatTag = 3;
constexpr uint16_t kExtensibleTag = 0xFFFE;
// The first group of each sub-format repeats the plain tag, 1 for PCM and 3 for float.
constexpr GUID kPcmSubFormat = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
constexpr GUID kFloatSubFormat = MakeGuid("00000003-0000-0010-8000-00AA00389B71");

// These records are the file's bytes: it is little-endian, like every supported processor.
struct ChunkHeader {
  ChunkId id;
  uint32_t size;
};

struct RiffStart {
  ChunkHeader riff;
  ChunkId form;
};

struct FileStart {
  RiffStart start;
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

// The records are copied to and from the file as they lie in memory, so padding between fields
// would shift all that follows.
static_assert(sizeof(RiffStart) == 12 && sizeof(FileStart) == 20 && sizeof(WaveFormat) == 16 &&
              sizeof(WaveFormatExtension) == 24 && sizeof(WavDs64) == 24);
// cbSize counts the bytes after itself: 24 - 2 = 22.
constexpr uint16_t kExtensionSize = sizeof(WaveFormatExtension) - sizeof(uint16_t);

template <typename Record>
void AppendRecord(std::vector<uint8_t>& bytes, const Record& record) {
  const size_t offset = bytes.size();
  bytes.resize(offset + sizeof record);
  std::memcpy(&bytes[offset], &record, sizeof record);
}

template <typename Record>
std::optional<Record> RecordIn(std::span<const uint8_t> bytes, uint64_t offset) {
  if (offset + sizeof(Record) > bytes.size()) return std::nullopt;
  Record record;
  // Copied rather than cast, since a record in the file need not be aligned for its type.
  std::memcpy(&record, &bytes[offset], sizeof record);
  return record;
}

// A negative bit count marks float samples: -32 is 32-bit float.
bool IsFloat(const Q_AUD_PROPS& props) { return props.nBitsPerSample < 0; }

int64_t ContainerBits(const Q_AUD_PROPS& props) {
  return int64_t{AudioBytesPerSample(props.nBitsPerSample)} * 8;
}

std::optional<WaveFormat> WavFormatFromProps(const Q_AUD_PROPS& props) {
  const int64_t block_align = AudioBytesForSamples(props, 1);
  // Checked in 64 bits before the casts below narrow the values. 16-bit stereo at 48000 Hz has
  // blocks of 4 bytes and 192000 bytes per second, well within the fields.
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

// The mask has one bit for each channel, so six channels give 63. The remainder keeps the shift
// below the 32 bits of the type; 32 channels therefore give a mask of 0.
WaveFormatExtension WavExtensionFromProps(const Q_AUD_PROPS& props) {
  return {.cbSize = kExtensionSize,
          .wValidBitsPerSample = static_cast<uint16_t>(std::abs(props.nBitsPerSample)),
          .dwChannelMask = (1u << (props.nChannels % 32)) - 1,
          .SubFormat = IsFloat(props) ? kFloatSubFormat : kPcmSubFormat};
}

std::optional<Q_AUD_PROPS> WavPropsFromFormat(std::span<const uint8_t> format_chunk) {
  const auto format = RecordIn<WaveFormat>(format_chunk, 0);
  if (!format) return std::nullopt;
  const auto extension = RecordIn<WaveFormatExtension>(format_chunk, sizeof(WaveFormat));
  // The empty GUID equals neither known sub-format, so an extensible tag without a complete
  // extension is turned down below.
  const GUID sub_format =
      extension && extension->cbSize >= kExtensionSize ? extension->SubFormat : GUID{};

  const uint16_t tag = format->wFormatTag;
  const bool is_float = tag == kFloatTag || sub_format == kFloatSubFormat;
  const bool is_plain = tag == kExtensibleTag ? is_float || sub_format == kPcmSubFormat
                                              : tag == kPcmTag || tag == kFloatTag;
  Q_AUD_PROPS props{};
  props.nChannels = format->nChannels;
  props.nSamplesPerSec = static_cast<int32_t>(format->nSamplesPerSec);
  // The container width counts here, not wValidBitsPerSample. Tag 3 with 32 bits gives -32, and
  // tag 1 with 16 bits gives 16.
  props.nBitsPerSample = is_float ? -format->wBitsPerSample : format->wBitsPerSample;
  if (!is_plain || !IsAudioPropsValid(props)) return std::nullopt;
  return props;
}

// Chunks begin on even offsets.
uint64_t Padded(uint64_t size) { return size + size % 2; }

// A file's bytes through a window, so that a walk over many small chunks reads the file seldom.
class FileWindow {
 public:
  // Only a reference to `read` is kept, so the function must outlive the window.
  FileWindow(uint64_t file_size, const WavBytesReader& read) : file_size_(file_size), read_(read) {}

  // None where the file ends before the record does.
  template <typename Record>
  HRESULT RecordAt(uint64_t offset, std::optional<Record>* record) {
    std::span<const uint8_t> bytes;
    RETURN_IF_FAILED(BytesAt(offset, sizeof(Record), &bytes));
    *record = RecordIn<Record>(bytes, 0);
    return S_OK;
  }

  // Up to `size` bytes from `offset`, fewer where the file ends; `size` is at most kSize.
  HRESULT BytesAt(uint64_t offset, size_t size, std::span<const uint8_t>* bytes) {
    if (offset >= file_size_) {
      *bytes = {};
      return S_OK;
    }
    const uint64_t end = std::min<uint64_t>(offset + size, file_size_);
    // A request that runs past the window refills it from the requested offset. With bytes 0 to
    // 65535 held, an 8-byte record at 65532 starts a new window there.
    if (offset < start_ || end > start_ + window_.size()) {
      // This may move or overwrite the bytes behind a span from an earlier call, so a span must be
      // used before the next one.
      window_.resize(std::min<uint64_t>(kSize, file_size_ - offset));
      start_ = offset;
      RETURN_IF_FAILED(read_(start_, window_));
    }
    *bytes = std::span(window_).subspan(offset - start_, end - offset);
    return S_OK;
  }

 private:
  static constexpr size_t kSize = 64 << 10;

  uint64_t file_size_;
  const WavBytesReader& read_;
  uint64_t start_ = 0;
  std::vector<uint8_t> window_;
};

// The sizes of an RF64 file: none unless its first chunk is a ds64 chunk.
HRESULT ReadDs64(FileWindow& file, std::optional<WavDs64>* ds64) {
  std::optional<ChunkHeader> chunk;
  RETURN_IF_FAILED(file.RecordAt(sizeof(RiffStart), &chunk));
  // Leaving `ds64` empty here makes the caller treat the file as one that is not read.
  if (!chunk || chunk->id != kDs64 || chunk->size < sizeof(WavDs64)) return S_OK;
  return file.RecordAt(kDs64Offset, ds64);
}

}  // namespace

std::vector<uint8_t> BuildWavHeader(const Q_AUD_PROPS& props, uint64_t data_size) {
  const std::optional<WaveFormat> format = WavFormatFromProps(props);
  if (!format) return {};
  const bool extended = format->nChannels > 2 || format->wBitsPerSample > 16;
  const uint32_t format_size = sizeof(WaveFormat) + (extended ? sizeof(WaveFormatExtension) : 0);
  // Counts all that follows the size field. For 1000 bytes of 16-bit mono it is 4 + 16 + 16 + 1000
  // = 1036, and the whole file has 1044 bytes.
  const uint64_t riff_size = sizeof kWave + 2 * sizeof(ChunkHeader) + format_size + data_size;
  if (riff_size > UINT32_MAX) return {};

  std::vector<uint8_t> header;
  AppendRecord(header, FileStart{{{kRiff, static_cast<uint32_t>(riff_size)}, kWave},
                                 {kFormat, format_size}});
  AppendRecord(header, *format);
  // The tag stays the plain one, so that readers that know no extension take the file too.
  if (extended) AppendRecord(header, WavExtensionFromProps(props));
  AppendRecord(header, ChunkHeader{kData, static_cast<uint32_t>(data_size)});
  return header;
}

HRESULT ReadWavLayout(uint64_t file_size, const WavBytesReader& read,
                      std::optional<WavLayout>* layout) {
  // Cleared first, so that each early return below reports no layout.
  layout->reset();
  FileWindow file(file_size, read);
  std::optional<RiffStart> start;
  RETURN_IF_FAILED(file.RecordAt(0, &start));
  if (!start || (start->riff.id != kRiff && start->riff.id != kRf64) || start->form != kWave) {
    return S_OK;
  }
  std::optional<WavDs64> ds64;
  if (start->riff.id == kRf64) {
    RETURN_IF_FAILED(ReadDs64(file, &ds64));
    if (!ds64) return S_OK;
  }

  std::optional<Q_AUD_PROPS> props;
  std::optional<uint64_t> header_size;
  uint64_t data_size = 0;
  uint64_t offset = sizeof(RiffStart);
  while (!props || !header_size) {
    std::optional<ChunkHeader> chunk;
    RETURN_IF_FAILED(file.RecordAt(offset, &chunk));
    if (!chunk) return S_OK;
    const uint64_t body = offset + sizeof(ChunkHeader);
    uint64_t size = chunk->size;
    // The first format chunk counts; a later one is stepped over like an unknown chunk.
    if (chunk->id == kFormat && !props) {
      std::span<const uint8_t> format;
      RETURN_IF_FAILED(file.BytesAt(
          body, std::min<uint64_t>(size, sizeof(WaveFormat) + sizeof(WaveFormatExtension)),
          &format));
      props = WavPropsFromFormat(format);
      // A format that is not read makes the file one that is not read, wherever its samples are.
      if (!props) return S_OK;
    } else if (chunk->id == kData && !header_size) {
      // Replaced before the step to the next chunk, which needs the true size to find a format
      // that stands after the samples.
      if (ds64 && size == kSizeInDs64) size = ds64->data_size;
      header_size = body;
      data_size = size;
    }
    // A chunk that reaches the end of the file, such as samples whose size was never filled in,
    // is the last.
    if (size >= file_size - body) break;
    offset = body + Padded(size);
  }
  // The walk can also end at the last chunk with only one of the two found.
  if (!props || !header_size) return S_OK;
  *layout = WavLayout{*props, *header_size, data_size, ds64.has_value()};
  return S_OK;
}

// Compares the width that samples take up, not their valid bits, because WavPropsFromFormat does
// not read those back. WavFileAppend extends a file when this holds and replaces it when not.
bool WavPropsEqual(const Q_AUD_PROPS& a, const Q_AUD_PROPS& b) {
  return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
         ContainerBits(a) == ContainerBits(b) && IsFloat(a) == IsFloat(b);
}

}  // namespace verdiq
