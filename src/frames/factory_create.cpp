// Frames made from nothing or from a caller's bytes.
#include <utility>

#include "foundation/props.h"
#include "frames/frame.h"
#include "frames/hand_out.h"
#include "pixels/audio_props.h"
#include "pixels/picture_fill.h"
#include "pixels/picture_view.h"
#include "pixels/video_props.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

constexpr Q_AUD_PROPS kDefaultAudio = {2, 48000, 16, 0};

struct RequestedAudio {
  Q_AUD_PROPS props;
  int64_t size;
};

// "audio_samples" counts only where no format is given, and brings the default one.
RequestedAudio ReadRequestedAudio(const XMLNodePtr& options) {
  const Q_AUD_PROPS props = {GetPropInt(options, u"channels"), GetPropInt(options, u"rate"),
                             GetPropInt(options, u"bits"), 0};
  const int32_t samples = GetPropInt(options, u"audio_samples");
  if (IsAudioPropsValid(props) || samples < 1) return {props, 0};
  return {kDefaultAudio, AudioBytesForSamples(kDefaultAudio, samples)};
}

HRESULT AllocateSolid(IQFrames_I& allocator, const Q_VID_PROPS& props, uint32_t color,
                      PictureMemory* memory) {
  RETURN_IF_FAILED(AllocateClearedPictureMemory(allocator, VideoBufferSize(props), memory));
  // A format that cannot be filled keeps its zeros.
  FillPictureColor(props, memory->data, color, 1.0);
  return S_OK;
}

}  // namespace

HRESULT CCoQVFactory_I::MakeFrame(PictureMemory picture, int32_t audio_size, IQFrame_I** frame) {
  ComPtr<CCoQFrame2> fresh;
  RETURN_IF_FAILED(CreateObject(&fresh, *this));
  fresh->OwnPicture(std::move(picture));
  RETURN_IF_FAILED(fresh->FrameAudioSetBytes(audio_size, 0));
  return fresh.CopyTo(frame);
}

HRESULT CCoQVFactory_I::FramesAlloc(int32_t video_size, int32_t audio_size, void*,
                                    IQFrame_I** frame) noexcept {
  return HandOutAs<IQFrame_I>(frame, [&](IQFrame_I** made) {
    if (video_size < 0 || audio_size < 0) return E_INVALIDARG;
    PictureMemory picture;
    if (video_size > 0) RETURN_IF_FAILED(AllocatePictureMemory(*this, video_size, &picture));
    return MakeFrame(std::move(picture), audio_size, made);
  });
}

HRESULT CCoQVFactory_I::FramesAllocVideo(int32_t video_size, void* reserved,
                                         IQFrame** frame) noexcept {
  return HandOutAs<IQFrame_I>(
      frame, [&](IQFrame_I** made) { return FramesAlloc(video_size, 0, reserved, made); });
}

HRESULT CCoQVFactory_I::AllocatePicture(const Q_VID_PROPS& props, ComPtr<IQFrame_I>* frame,
                                        FramePicture* picture) {
  const int32_t size = VideoBufferSize(WithCompleteLayout(props));
  if (size < 1) return kInvalidMedia;
  PictureMemory memory;
  RETURN_IF_FAILED(AllocatePictureMemory(*this, size, &memory));
  RETURN_IF_FAILED(CheckPicture(props, memory, PictureAccess::kWrite, picture));
  // A reused buffer holds another picture, and whoever writes this one writes its rows alone.
  ClearAroundRows(picture->view, picture->data, static_cast<size_t>(picture->size));
  RETURN_IF_FAILED(MakeFrame(std::move(memory), 0, frame->Put()));
  Q_AV_PROPS all = {};
  all.vidProps = props;
  return (*frame)->FrameAVPropsSet(&all);
}

HRESULT CCoQVFactory_I::FramesCreate(const Q_VID_PROPS* video, int64_t picture, IQFrame** frame,
                                     BSTR props) noexcept {
  return HandOutAs<IQFrame_I>(frame, [&](IQFrame_I** made) {
    // The caller's row bytes say how much memory each row has: more cannot be read from it.
    if (video && HasShortRows(*video)) return kInvalidMedia;
    Q_AV_PROPS all = {};
    if (video) all.vidProps = NormalizedVidProps(*video);
    const int32_t size = VideoBufferSize(all.vidProps);
    if (!IsVideoPropsValid(all.vidProps) || size < 1 || PropsExceedPicture(all.vidProps, size)) {
      return kInvalidMedia;
    }
    const XMLNodePtr options = ParseProps(TextOf(props));
    const RequestedAudio audio = ReadRequestedAudio(options);
    if (audio.size > INT32_MAX) return E_INVALIDARG;
    all.audProps = audio.props;

    PictureMemory memory;
    RETURN_IF_FAILED(
        picture != 0
            ? CopyPictureMemory(*this, BorrowPictureMemory(nullptr, picture, size), &memory)
            : AllocateSolid(*this, all.vidProps, GetPropColor(options, u"solid_color"), &memory));
    RETURN_IF_FAILED(MakeFrame(std::move(memory), static_cast<int32_t>(audio.size), made));
    return (*made)->FrameAVPropsSet(&all);
  });
}

HRESULT CCoQVFactory_I::QVCreate(const Q_AV_PROPS* props, int64_t picture, int32_t audio_size,
                                 int64_t audio, IQVFrame** frame) noexcept {
  SetIfAsked(frame, nullptr);
  if (!props || !frame) return E_INVALIDARG;
  ComPtr<IQFrame> made;
  RETURN_IF_FAILED(FramesCreate(&props->vidProps, picture, made.Put(), nullptr));
  const auto fresh = Query<IQVFrame>(made);
  if (IsAudioPropsValid(props->audProps)) {
    RETURN_IF_FAILED(fresh->QVAudioSet(&props->audProps, audio_size, audio));
  }
  return fresh.CopyTo(frame);
}

HRESULT CCoQVFactory_I::QVCreateFromBuffer(const Q_VID_PROPS* video, int32_t size, int64_t picture,
                                           IUnknown* owner, IQVFrame** frame) noexcept {
  if (!frame) return E_POINTER;
  *frame = nullptr;
  if (!video || picture == 0 || size < 0) return E_INVALIDARG;
  if (HasShortRows(*video)) return kInvalidMedia;
  ComPtr<CCoQFrame2> fresh;
  RETURN_IF_FAILED(CreateObject(&fresh, *this, *video));
  fresh->SharePicture(BorrowPictureMemory(owner, picture, size), owner);
  return fresh.CopyTo(frame);
}

}  // namespace verdiq
