// The frame's audio as a block of bytes, whatever they mean.
#include <utility>

#include "audio/audio_view.h"
#include "frames/frame.h"
#include "pixels/audio_props.h"

namespace verdiq {
namespace {

// Address 0 stands for silence.
HRESULT ReadCallerAudio(int32_t size, int64_t address, Bytes* audio) {
  if (size < 0) return E_INVALIDARG;
  if (address != 0) return ReadCallerBytes(address, size, audio);
  audio->assign(size, 0);
  return S_OK;
}

}  // namespace

int32_t CCoQFrame2::FrameAudioSamples() {
  return static_cast<int32_t>(AudioSamplesForBytes(props_.audProps, FrameAudioSize()));
}

// Callers hold `frame_lock_` exclusively. Props and levels stay as they are, so a caller that
// brings another format must set them itself.
void CCoQFrame2::SetAudio(Bytes audio) {
  audio_ = std::move(audio);
  imported_audio_ = Bytes();
  channels_.Reset();
}

HRESULT CCoQFrame2::FrameAudioGetBytes(int32_t* size, int64_t* audio) noexcept {
  return FrameInfoGetBytes(nullptr, nullptr, size, audio, nullptr, nullptr);
}

HRESULT CCoQFrame2::QVAudioGetBytes(int32_t* size, int64_t* audio) noexcept {
  return FrameAudioGetBytes(size, audio);
}

HRESULT CCoQFrame2::FrameAudioCopyBytes(int32_t* size, int64_t* audio) noexcept {
  // A copy is of no use without its length, so the size is required here.
  if (!size) return E_POINTER;
  return TranslateExceptions([&] {
    const SharedGuard guard(frame_lock_);
    HandOutCopy(FrameAudio(), size, audio);
    return S_OK;
  });
}

HRESULT CCoQFrame2::FrameAudioSetBytes(int32_t size, int64_t audio) noexcept {
  return TranslateExceptions([&] {
    Bytes bytes;
    // Read before the lock is taken, so bad caller memory fails the call with the frame untouched.
    RETURN_IF_FAILED(ReadCallerAudio(size, audio, &bytes));
    const ExclusiveGuard guard(frame_lock_);
    // Size 0 drops imported audio only.
    SetAudio(std::move(size > 0 ? bytes : audio_));
    return S_OK;
  });
}

HRESULT CCoQFrame2::FrameAudioReplace(int32_t size, int64_t audio) noexcept {
  return FrameAudioSetBytes(size, audio);
}

HRESULT CCoQFrame2::QVAudioAlloc(const Q_AUD_PROPS* props, int32_t samples) noexcept {
  if (!props || !IsAudioPropsValid(*props) || samples < 0) return E_INVALIDARG;
  const int64_t size = AudioBytesForSamples(*props, samples);
  // A size of 0 for a positive sample count means the props give no byte count, while 0 samples is
  // a valid request for empty audio.
  if (size > INT32_MAX || (size == 0 && samples > 0)) return E_INVALIDARG;
  return QVAudioSet(props, static_cast<int32_t>(size), 0);
}

HRESULT CCoQFrame2::QVAudioSet(const Q_AUD_PROPS* props, int32_t size, int64_t audio) noexcept {
  const bool sets_props = props && IsAudioPropsValid(*props);
  if (sets_props && props->nChannels > kMaxAudioChannels) return E_INVALIDARG;
  return TranslateExceptions([&] {
    Bytes bytes;
    RETURN_IF_FAILED(ReadCallerAudio(size, audio, &bytes));
    const ExclusiveGuard guard(frame_lock_);
    // Null or invalid props keep the current format, and the new bytes are then read under it.
    if (sets_props) props_.audProps = *props;
    audio_ = std::move(bytes);
    channels_.Reset();
    // Levels of the old audio must go first, or the metering below could take them as already
    // known.
    props_.ancData = {};
    // Audio that cannot be metered is stored all the same.
    if (size > 0 && audio != 0) QVAudioLevels(nullptr, 0, 0);
    return S_OK;
  });
}

}  // namespace verdiq
