#include "audio/wav_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/result.h"

namespace verdiq {
namespace {

// A file that lost its tail keeps its length. Where more than this is missing, the header's size is
// wrong or a stream's placeholder, and must not decide what is allocated.
constexpr uint64_t kMaxMissingBytes = 1 << 20;

struct WavContents {
  uint64_t file_size = 0;
  std::optional<WavLayout> layout;  // none when it is no WAV file that we read
};

HRESULT WavHeaderRead(const File& file, WavContents* contents) {
  RETURN_IF_FAILED(file.GetSize(&contents->file_size));
  std::vector<uint8_t> start(std::min<uint64_t>(contents->file_size, kWavHeaderLimit));
  RETURN_IF_FAILED(file.ReadAt(0, start));
  contents->layout = ParseWavHeader(start);
  return S_OK;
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

HRESULT WavSizesUpdate(File& file, uint32_t header_size, uint64_t file_size) {
  const auto write_size_of_rest = [&](uint64_t offset) {
    const std::array size = {static_cast<uint32_t>(file_size - offset - sizeof(uint32_t))};
    return file.WriteAt(offset, BytesOf(size));
  };
  RETURN_IF_FAILED(write_size_of_rest(kRiffSizeOffset));
  return write_size_of_rest(header_size - sizeof(uint32_t));
}

HRESULT Extend(File& file, uint32_t header_size, uint64_t file_size, ByteSpan samples) {
  const uint64_t new_size = file_size + samples.size();
  if (new_size > UINT32_MAX) return kFileTooLarge;
  HRESULT result = file.WriteAt(file_size, samples);
  if (SUCCEEDED(result)) result = WavSizesUpdate(file, header_size, new_size);
  if (FAILED(result)) {
    // Bytes after the data chunk would make the next append replace the whole recording.
    file.Truncate(file_size);
    WavSizesUpdate(file, header_size, file_size);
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
  const std::optional<WavLayout>& layout = contents.layout;
  if (!layout || !WavPropsEqual(layout->props, audio.props) ||
      uint64_t{layout->header_size} + layout->data_size != contents.file_size) {
    return Replace(file, path, audio);
  }
  return Extend(file, layout->header_size, contents.file_size, WholeSamples(audio));
}

HRESULT WavReader::Open(std::u16string_view path) {
  RETURN_IF_FAILED(file_.Open(path, File::Mode::kRead));
  WavContents contents;
  RETURN_IF_FAILED(WavHeaderRead(file_, &contents));
  if (!contents.layout || contents.layout->props.nChannels > kMaxAudioChannels) return E_INVALIDARG;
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
