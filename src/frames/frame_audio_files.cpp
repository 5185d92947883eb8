// The frame's audio to and from WAV files.
#include <algorithm>
#include <utility>

#include "audio/wav_file.h"
#include "frames/frame.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// The samples at `rate` that last as long as `audio`, to the nearest.
size_t SamplesOfSameDuration(ConstAudioView audio, int32_t rate) {
  // For 1000 samples at 48000 Hz and a rate of 44100, (44100000 + 24000) / 48000 gives 919, where
  // the exact value is 918.75. Empty audio returns early, as it may have no rate to divide by.
  if (audio.Samples() == 0) return 0;
  const auto own_rate = static_cast<size_t>(audio.props.nSamplesPerSec);
  return (audio.Samples() * static_cast<size_t>(rate) + own_rate / 2) / own_rate;
}

}  // namespace

HRESULT CCoQFrame2::QVAudioSaveToFile(BSTR path, BOOL append) noexcept {
  return TranslateExceptions([&] {
    const SharedGuard guard(frame_lock_);
    if (FrameAudioSamples() == 0) return kInvalidMedia;
    if (TextOf(path).empty()) return kPathNotFound;
    return append ? WavFileAppend(TextOf(path), Audio()) : WavFileWrite(TextOf(path), Audio());
  });
}

HRESULT CCoQFrame2::QVAudioLoadFromFile(BSTR path, int64_t start_sample, int32_t samples) noexcept {
  if (!path || start_sample < 0) return E_INVALIDARG;
  return TranslateExceptions([&] {
    WavReader file;
    RETURN_IF_FAILED(file.Open(TextOf(path)));
    const auto first = static_cast<size_t>(start_sample);
    // Past this check at least one sample remains, so the subtraction below cannot wrap.
    if (first >= file.Samples()) return kEndOfData;

    const ExclusiveGuard guard(frame_lock_);
    size_t count = file.Samples() - first;
    // A positive `samples` is an upper limit, 0 asks for as much as lasts as long as the frame's
    // present audio, and a negative value reads to the end of the file.
    if (samples > 0) count = std::min<size_t>(count, samples);
    if (samples == 0) {
      count = std::min(count, SamplesOfSameDuration(Audio(), file.Props().nSamplesPerSec));
    }
    const size_t size = AudioSize(file.Props(), count);
    if (size > INT32_MAX) return E_OUTOFMEMORY;
    Bytes audio(size);
    // Read into a local buffer, so a failed read leaves the frame's audio and props alone.
    RETURN_IF_FAILED(file.Read(first, audio));

    SetAudio(std::move(audio));
    props_.audProps = file.Props();
    // Cleared before metering, so that levels of the replaced audio are not taken for those of the
    // new.
    props_.ancData = {};
    // Audio that cannot be metered is loaded all the same.
    QVAudioLevels(nullptr, 0, 0);
    return S_OK;
  });
}

HRESULT CCoQFrame2::FrameAudioSaveToFile(BSTR path, BOOL append) noexcept {
  return QVAudioSaveToFile(path, append);
}

HRESULT CCoQFrame2::FrameAudioLoadFile(BSTR path, int64_t start_sample, int32_t samples) noexcept {
  return QVAudioLoadFromFile(path, start_sample, samples);
}

}  // namespace verdiq
