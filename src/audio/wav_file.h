// Writes, appends to and reads WAV files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "audio/audio_view.h"
#include "audio/wav_header.h"
#include "platform/file.h"

namespace verdiq {

// Both writers leave an existing file as it was when they fail, and refuse one that another writer
// has open.
HRESULT WavFileWrite(std::u16string_view path, ConstAudioView audio);

// Adds to a WAV file of the same format after its samples, which keeps the chunks that follow them,
// and replaces a WAV file of another format, or an empty file. No other file is cut: kInvalidData,
// and the file as it was, for one that is not WAV audio that WavReader reads, or whose samples are
// followed by what is not whole chunks or is more than can be moved safely. kFileTooLarge when a
// RIFF file would outgrow the 4 GiB that its header can count; an RF64 file has no such bound.
HRESULT WavFileAppend(std::u16string_view path, ConstAudioView audio);

class WavReader {
 public:
  // E_INVALIDARG for anything but an uncompressed WAV file, RIFF or RF64, with samples.
  HRESULT Open(std::u16string_view path);

  const Q_AUD_PROPS& Props() const { return layout_.props; }
  // As the header has them, unless it claims far more than the file holds.
  size_t Samples() const { return samples_; }

  // Leaves `bytes` as they are beyond the end of a file that was cut short.
  HRESULT Read(size_t first_sample, std::span<uint8_t> bytes) const;

 private:
  File file_;
  WavLayout layout_;
  uint64_t file_size_ = 0;
  size_t samples_ = 0;
};

}  // namespace verdiq
