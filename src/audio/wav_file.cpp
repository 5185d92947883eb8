#include "audio/wav_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/result.h"

namespace verdiq {
namespace {

// A file that lost its tail keeps its length. Where more than this is missing, the header's size is
// wrong or a stream's placeholder, and must not decide what is allocated.
constexpr uint64_t kMaxMissingBytes = 1 << 20;

// Bytes after the samples that an append moves behind the new ones. They are held in memory, so
// that a failed append can put them back.
constexpr uint64_t kMaxKeptTail = 16 << 20;

// The bytes from the start of a file that hold the sizes of its RIFF chunk and of its ds64 chunk.
constexpr size_t kSizeFieldsEnd = kDs64Offset + sizeof(WavDs64);

struct WavContents {
  uint64_t file_size = 0;
  std::optional<WavLayout> layout;  // none when it is no WAV file that we read
  // As they were, for an append to put back when it fails: the first bytes of the file, and the
  // data size field.
  std::vector<uint8_t> start;
  std::array<uint8_t, sizeof(uint32_t)> data_size_field{};
};

HRESULT WavHeaderRead(const File& file, WavContents* contents) {
  RETURN_IF_FAILED(file.GetSize(&contents->file_size));
  const auto read = [&](uint64_t offset, std::span<uint8_t> bytes) {
    return file.ReadAt(offset, bytes);
  };
  RETURN_IF_FAILED(ReadWavLayout(contents->file_size, read, &contents->layout));
  if (!contents->layout) return S_OK;
  contents->start.resize(std::min<uint64_t>(contents->file_size, kSizeFieldsEnd));
  RETURN_IF_FAILED(file.ReadAt(0, contents->start));
  return file.ReadAt(contents->layout->header_size - sizeof(uint32_t), contents->data_size_field);
}

// A broken-off last sample would shift every sample that is appended later.
ByteSpan WholeSamples(ConstAudioView audio) { return audio.Slice(0, audio.Samples()).bytes; }

HRESULT HeaderFor(ConstAudioView audio, std::vector<uint8_t>* header) {
  if (audio.props.nChannels > kMaxAudioChannels) return E_INVALIDARG;
  *header = BuildWavHeader(audio.props, WholeSamples(audio).size());
  return header->empty() ? E_INVALIDARG : S_OK;
}

HRESULT Replace(File& existing, std::u16string_view path, ConstAudioView audio) {
  std::vector<uint8_t> header;
  RETURN_IF_FAILED(HeaderFor(audio, &header));
  existing.Close();
  return WriteWholeFile(path, {header, WholeSamples(audio)});
}

// In place rather than through a draft, so that of two first appends one fails and neither is lost.
HRESULT Create(std::u16string_view path, ConstAudioView audio) {
  std::vector<uint8_t> header;
  RETURN_IF_FAILED(HeaderFor(audio, &header));
  File file;
  RETURN_IF_FAILED(file.Open(path, File::Mode::kCreateNew));
  HRESULT result = file.WriteAt(0, header);
  if (SUCCEEDED(result)) result = file.WriteAt(header.size(), WholeSamples(audio));
  if (FAILED(result)) RemoveFile(path);
  return result;
}

// Chunk ids are four printable characters.
bool IsChunkId(std::span<const uint8_t> id) {
  return std::ranges::all_of(id, [](uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

// Whether `bytes` are whole chunks, the last one perhaps without its pad byte.
bool AreWholeChunks(std::span<const uint8_t> bytes) {
  uint64_t offset = 0;
  while (offset < bytes.size()) {
    if (bytes.size() - offset < 2 * sizeof(uint32_t) || !IsChunkId(bytes.subspan(offset, 4))) {
      return false;
    }
    uint32_t size = 0;
    std::memcpy(&size, &bytes[offset + sizeof(uint32_t)], sizeof size);
    offset += 2 * sizeof(uint32_t) + size + size % 2;
    if (offset == bytes.size() + 1 && size % 2 != 0) return true;
  }
  return offset == bytes.size();
}

// A file of the audio's format, which an append keeps whole: the samples that it holds, and the
// chunks after them.
struct AppendPlan {
  uint64_t samples_end = 0;    // where the new samples go
  std::vector<uint8_t> after;  // the file's bytes from there to its end
  size_t chunks_offset = 0;    // where the chunks begin in `after`, past the data's pad byte
};

// kInvalidData where what follows the samples is not whole chunks that can be moved safely.
HRESULT PlanAppend(const File& file, const WavContents& contents, AppendPlan* plan) {
  const WavLayout& layout = *contents.layout;
  if (layout.data_size >= contents.file_size - layout.header_size) {
    // Cut short, or with a size that a writer never filled in: the samples that are there count,
    // unless the last one is broken off.
    plan->samples_end = contents.file_size;
    const uint64_t present = contents.file_size - layout.header_size;
    const bool whole = layout.data_size == present ||
                       present % static_cast<uint64_t>(AudioSize(layout.props, 1)) == 0;
    return whole ? S_OK : kInvalidData;
  }
  const uint64_t data_end = layout.header_size + layout.data_size;
  if (contents.file_size - data_end > kMaxKeptTail) return kInvalidData;
  plan->samples_end = data_end;
  plan->after.resize(contents.file_size - data_end);
  RETURN_IF_FAILED(file.ReadAt(data_end, plan->after));
  plan->chunks_offset = layout.data_size % 2;
  const std::span<const uint8_t> chunks = std::span(plan->after).subspan(plan->chunks_offset);
  return AreWholeChunks(chunks) ? S_OK : kInvalidData;
}

// An RF64 file keeps its sizes in the ds64 chunk, and kSizeInDs64 in the 32-bit fields.
HRESULT WriteSizes(File& file, const WavLayout& layout, uint64_t file_size, uint64_t data_size) {
  const uint64_t riff_size = file_size - kRiffSizeOffset - sizeof(uint32_t);
  if (layout.is_rf64) {
    const std::array ds64 = {WavDs64{riff_size, data_size, data_size / AudioSize(layout.props, 1)}};
    RETURN_IF_FAILED(file.WriteAt(kDs64Offset, BytesOf(ds64)));
  }
  const auto field = [&](uint64_t size) {
    return std::array{layout.is_rf64 ? kSizeInDs64 : static_cast<uint32_t>(size)};
  };
  RETURN_IF_FAILED(file.WriteAt(kRiffSizeOffset, BytesOf(field(riff_size))));
  return file.WriteAt(layout.header_size - sizeof(uint32_t), BytesOf(field(data_size)));
}

// The samples go where the old ones end, a pad byte after them when their count of bytes is odd,
// and then the chunks that followed the old samples.
HRESULT Extend(File& file, const WavContents& contents, const AppendPlan& plan, ByteSpan samples) {
  const WavLayout& layout = *contents.layout;
  const uint64_t data_size = plan.samples_end - layout.header_size + samples.size();
  const ByteSpan chunks = ByteSpan(plan.after).subspan(plan.chunks_offset);
  const size_t pad = data_size % 2;
  std::vector<uint8_t> rest(pad + chunks.size());
  std::ranges::copy(chunks, rest.begin() + static_cast<ptrdiff_t>(pad));
  const uint64_t new_size = plan.samples_end + samples.size() + rest.size();
  if (new_size > UINT32_MAX && !layout.is_rf64) return kFileTooLarge;

  HRESULT result = file.WriteAt(plan.samples_end, samples);
  if (SUCCEEDED(result)) result = file.WriteAt(plan.samples_end + samples.size(), rest);
  if (SUCCEEDED(result)) result = WriteSizes(file, layout, new_size, data_size);
  if (FAILED(result)) {
    // Back as it was: the chunks may be half moved, and the sizes would not fit the file.
    file.Truncate(contents.file_size);
    file.WriteAt(plan.samples_end, plan.after);
    file.WriteAt(0, contents.start);
    file.WriteAt(layout.header_size - sizeof(uint32_t), contents.data_size_field);
  }
  return result;
}

}  // namespace

HRESULT WavFileWrite(std::u16string_view path, ConstAudioView audio) {
  File existing;
  const HRESULT opened = existing.Open(path, File::Mode::kUpdate);
  if (FAILED(opened) && opened != kFileNotFound) return opened;
  return Replace(existing, path, audio);
}

HRESULT WavFileAppend(std::u16string_view path, ConstAudioView audio) {
  File file;
  const HRESULT opened = file.Open(path, File::Mode::kUpdate);
  if (opened == kFileNotFound) return Create(path, audio);
  RETURN_IF_FAILED(opened);

  WavContents contents;
  RETURN_IF_FAILED(WavHeaderRead(file, &contents));
  // An empty file holds nothing to lose.
  if (contents.file_size == 0) return Replace(file, path, audio);
  if (!contents.layout) return kInvalidData;
  if (!WavPropsEqual(contents.layout->props, audio.props)) return Replace(file, path, audio);
  AppendPlan plan;
  RETURN_IF_FAILED(PlanAppend(file, contents, &plan));
  return Extend(file, contents, plan, WholeSamples(audio));
}

HRESULT WavReader::Open(std::u16string_view path) {
  RETURN_IF_FAILED(file_.Open(path, File::Mode::kRead));
  WavContents contents;
  RETURN_IF_FAILED(WavHeaderRead(file_, &contents));
  // A file needs a sample, or part of one, after the header of its samples.
  if (!contents.layout || contents.layout->props.nChannels > kMaxAudioChannels ||
      contents.layout->header_size >= contents.file_size) {
    return E_INVALIDARG;
  }
  layout_ = *contents.layout;
  file_size_ = contents.file_size;
  const uint64_t present = file_size_ - layout_.header_size;
  const bool believable = layout_.data_size <= present + kMaxMissingBytes;
  samples_ = AudioSamplesForBytes(layout_.props, believable ? layout_.data_size : present);
  return S_OK;
}

HRESULT WavReader::Read(size_t first_sample, std::span<uint8_t> bytes) const {
  const uint64_t offset = layout_.header_size + AudioSize(layout_.props, first_sample);
  if (offset >= file_size_) return S_OK;
  return file_.ReadAt(offset, bytes.first(std::min<uint64_t>(bytes.size(), file_size_ - offset)));
}

}  // namespace verdiq
