// The frame's time, props and picture, as they are read and set.
#include "frames/frame.h"

#include <utility>

#include "frames/other_frame.h"
#include "pixels/video_props.h"
#include "platform/process.h"

namespace verdiq {
namespace {

HRESULT AskForBufferId(IUnknown* frame, uint64_t* id) {
  if (const auto qv = Query<IQVFrame>(frame)) {
    int32_t size = 0;
    int64_t value = 0;
    RETURN_IF_FAILED(qv->QVDataGet(nullptr, &size, &value));
    *id = static_cast<uint64_t>(value);
    return S_OK;
  }
  const auto full = Query<IQFrame_I>(frame);
  return full ? full->FrameBufferIdGet(id) : kEmpty;
}

}  // namespace

void* CCoQFrame2::FindInterface(REFIID iid) noexcept {
  return Match<IQFrame_I, IQFrame, IQVFrame, IPictureMemorySource, INSSBuffer, INSSBuffer2,
               INSSBuffer3>(iid);
}

void CCoQFrame2::OwnPicture(PictureMemory memory) {
  picture_ = std::move(memory);
  owns_buffer_ = picture_.buffer_id != 0;
}

void CCoQFrame2::SharePicture(PictureMemory memory, IUnknown* holder) {
  picture_ = std::move(memory);
  referenced_ = holder;
}

HRESULT CCoQFrame2::GetPicture(PictureAccess access, FramePicture* picture) {
  const SharedGuard guard(frame_lock_);
  return CheckPicture(props_.vidProps, picture_, access, picture);
}

Q_VID_PROPS CCoQFrame2::VideoProps() {
  const SharedGuard guard(frame_lock_);
  return props_.vidProps;
}

HRESULT CCoQFrame2::PictureMemoryGet(PictureMemory* memory) noexcept {
  const SharedGuard guard(frame_lock_);
  *memory = picture_;
  return S_OK;
}

HRESULT CCoQFrame2::FrameAVPropsGet(Q_AV_PROPS* props) noexcept {
  return props ? QVAVPropsGet(props, nullptr) : E_POINTER;
}

HRESULT CCoQFrame2::FrameAVPropsSet(const Q_AV_PROPS* props) noexcept {
  const ExclusiveGuard guard(frame_lock_);
  props_ = props ? *props : Q_AV_PROPS{};
  Q_VID_PROPS& video = props_.vidProps;
  if (video.nRowBytes == 0 && video.eVideoFormat != eQVF_Custom) NormalizeVidProps(video);
  return S_OK;
}

HRESULT CCoQFrame2::QVAVPropsGet(Q_AV_PROPS* props, int32_t* samples) noexcept {
  const SharedGuard guard(frame_lock_);
  SetIfAsked(props, props_);
  SetIfAsked(samples, FrameAudioSamples());
  return S_OK;
}

HRESULT CCoQFrame2::FrameTimeGet(Q_TIME* time) noexcept {
  return time ? FrameInfoGet(time, nullptr, nullptr, nullptr) : E_POINTER;
}

HRESULT CCoQFrame2::FrameTimeSet(const Q_TIME* time) noexcept {
  const ExclusiveGuard guard(frame_lock_);
  time_ = time ? *time : Q_TIME{};
  return S_OK;
}

HRESULT CCoQFrame2::QVTimeGet(Q_TIME* time) noexcept { return FrameTimeGet(time); }

HRESULT CCoQFrame2::QVTimeSet(const Q_TIME* time) noexcept {
  return time ? FrameTimeSet(time) : E_INVALIDARG;
}

HRESULT CCoQFrame2::QVFlagsTest(eQFrameFlags mask, int32_t* flags) noexcept {
  const SharedGuard guard(frame_lock_);
  const int32_t set = time_.eFFlags & mask;
  SetIfAsked(flags, set);
  return set != 0 ? S_OK : S_FALSE;
}

HRESULT CCoQFrame2::FrameVideoGetBytes(int32_t* size, int64_t* video) noexcept {
  return FrameInfoGetBytes(nullptr, nullptr, nullptr, nullptr, size, video);
}

HRESULT CCoQFrame2::QVVideoGetBytes(int32_t* size, int64_t* video) noexcept {
  QVWaitAsync();
  return FrameVideoGetBytes(size, video);
}

HRESULT CCoQFrame2::FrameVideoCopyBytes(int32_t* size, int64_t* video) noexcept {
  if (!size) return E_POINTER;
  *size = 0;
  SetIfAsked(video, 0);
  return TranslateExceptions([&] {
    const SharedGuard guard(frame_lock_);
    if (video && picture_.data) {
      TaskMemory copy = AllocateTaskMemory(picture_.size);
      RETURN_IF_FAILED(ReadPictureMemory(picture_, copy.get()));
      *video = ToAddress(copy.release());
    }
    *size = picture_.size;
    return S_OK;
  });
}

HRESULT CCoQFrame2::FrameVideoOffsetGet(uint32_t* offset) noexcept {
  if (!offset) return E_POINTER;
  const SharedGuard guard(frame_lock_);
  *offset = picture_.offset;
  return S_OK;
}

HRESULT CCoQFrame2::FrameBufferIdGet(uint64_t* id) noexcept {
  if (!id) return E_POINTER;
  const SharedGuard guard(frame_lock_);
  *id = picture_.buffer_id;
  return *id != 0 ? S_OK : AskForBufferId(referenced_.Get(), id);
}

HRESULT CCoQFrame2::FrameProcessIdGet(uint32_t* id) noexcept {
  if (!id) return E_POINTER;
  *id = CurrentProcessId();
  return S_OK;
}

HRESULT CCoQFrame2::QVProcessIdGet(uint32_t* id) noexcept { return FrameProcessIdGet(id); }

HRESULT CCoQFrame2::FrameInfoGet(Q_TIME* time, Q_AV_PROPS* props, int32_t* video_size,
                                 int32_t* audio_size) noexcept {
  return FrameInfoGetBytes(time, props, audio_size, nullptr, video_size, nullptr);
}

HRESULT CCoQFrame2::FrameInfoGetBytes(Q_TIME* time, Q_AV_PROPS* props, int32_t* audio_size,
                                      int64_t* audio, int32_t* video_size,
                                      int64_t* video) noexcept {
  const SharedGuard guard(frame_lock_);
  SetIfAsked(time, time_);
  SetIfAsked(props, props_);
  SetIfAsked(audio_size, FrameAudioSize());
  SetIfAsked(audio, FrameAudio().empty() ? 0 : ToAddress(FrameAudio().data()));
  SetIfAsked(video_size, picture_.size);
  SetIfAsked(video, ToAddress(picture_.data));
  return S_OK;
}

HRESULT CCoQFrame2::QVBytesGet(FrameBytesInfo* info) noexcept {
  if (!info) return E_POINTER;
  const SharedGuard frame_guard(frame_lock_);
  const SharedGuard maps_guard(maps_lock_);
  info->buffer_id = owns_buffer_ ? picture_.buffer_id : 0;
  info->audio_samples = FrameAudioSamples();
  info->process_id = CurrentProcessId();
  info->data_count = static_cast<int32_t>(attachments_.data.size());
  info->object_count = static_cast<int32_t>(attachments_.objects.size());
  info->string_count = static_cast<int32_t>(attachments_.strings.size());
  return GetFrameBytes(*this, info);
}

HRESULT CCoQFrame2::FrameRelease() noexcept { return S_FALSE; }

}  // namespace verdiq
