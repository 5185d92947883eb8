// Clones. Whatever the mask, a clone of the IQFrame family has its source's time, props and data
// items, the latter known by FourCC only. One of the IQVFrame family has the time, the video props,
// and data items and strings under their full names.
#include <utility>

#include "frames/frame.h"
#include "frames/hand_out.h"
#include "frames/other_frame.h"
#include "frames/saved_frame.h"
#include "pixels/convert_pixels.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {

// Builds new frames from existing ones by copying the picture, sharing it or only making room for
// it. FrameClone and QVClone hold this frame's shared lock while the factory makes the clone, and
// the two InitClone overloads create an object that then fills itself from the source. Where the
// parts are taken one by one, time and props come before the picture, whose size is checked
// against them, and objects come last. A local source is read through its addresses, any other
// through its buffer or its memory form.
HRESULT CCoQFrame2::FrameClone(IQFrame** clone, eQFrameClone mask, eQFCC format) noexcept {
  return HandOutAs<IQFrame_I>(clone, [&](IQFrame_I** made) {
    const SharedGuard guard(frame_lock_);
    return allocator_->FramesCloneConvert(this, made, mask, format);
  });
}

// Hands out an ARGB32 clone with memory for a picture but no pixels in it, which the caller has to
// write. S_FALSE means that no clone was made and `clone` was not written; as that is a success
// code, callers must test for S_OK.
HRESULT CCoQFrame2::CloneUnfilled(IQFrame** clone) noexcept try {
  const SharedGuard guard(frame_lock_);
  const Q_VID_PROPS& video = props_.vidProps;
  if (!HasPixelConverter(video.fccType) || !IsVideoPropsValid(video)) return S_FALSE;
  if (PropsExceedPicture(video, picture_.size)) return S_FALSE;
  const Q_VID_PROPS target = VidPropsInFormat(WithCompleteLayout(video), eQFCC_ARGB32);
  const int32_t size = VideoBufferSize(target);
  // A clone that converts nothing keeps the objects and the props, but also any padding, which rows
  // would not fill.
  const bool converts = !IsRgb32(video.fccType) || IsBottomUp(video);
  // A top-down 32-bit picture whose props need 8294400 bytes, in memory of 8294416, converts
  // nothing, so its 16 spare bytes lead to S_FALSE here.
  if (size == 0 || (!converts && size != picture_.size)) return S_FALSE;

  ComPtr<CCoQFrame2> frame;
  RETURN_IF_FAILED(CreateObject(&frame, *allocator_));
  RETURN_IF_FAILED(frame->InitCloneTesmora(*this, converts ? eQFC_Data_Audio : eQFC_ObjData_Audio));
  // InitCloneTesmora fills all of props_ from the source, so the new layout can only be put in
  // after it.
  if (converts) frame->props_.vidProps = target;
  frame->props_.vidProps.fccType = eQFCC_ARGB32;
  PictureMemory memory;
  RETURN_IF_FAILED(AllocatePictureMemory(*allocator_, size, &memory));
  frame->OwnPicture(std::move(memory));
  return frame.CopyTo(clone);
} catch (...) {
  return CaughtResult();
}

HRESULT CCoQFrame2::QVClone(IQVFrame** clone, eQFrameClone mask, eQFCC format) noexcept {
  return HandOutAs<IQVFrame>(clone, [&](IQVFrame** made) {
    Q_AV_PROPS props;
    FrameAVPropsGet(&props);
    const bool converts = format != eQFCC_Default && format != props.vidProps.fccType;
    // Work on the picture must be finished before its pixels are copied, shared or converted, but
    // a clone of audio or data alone need not wait. The wait comes before the lock, because
    // CloneInFormat runs under the lock and does not wait itself.
    if (converts || (mask & kPictureBits)) QVWaitAsync();
    const SharedGuard guard(frame_lock_);
    return allocator_->CloneInFormat(*this, made, mask, format);
  });
}

HRESULT CCoQFrame2::InitClone(CCoQVFactory_I& allocator, IQFrame_I* source, IQFrame_I** clone,
                              eQFrameClone mask) {
  ComPtr<CCoQFrame2> frame;
  RETURN_IF_FAILED(CreateObject(&frame, allocator));
  RETURN_IF_FAILED(frame->InitCloneTesmora(*source, mask));
  return frame.CopyTo(clone);
}

HRESULT CCoQFrame2::InitClone(CCoQVFactory_I& allocator, IQVFrame* source, IQVFrame** clone,
                              eQFrameClone mask) {
  ComPtr<CCoQFrame2> frame;
  RETURN_IF_FAILED(CreateObject(&frame, allocator));
  RETURN_IF_FAILED(frame->InitCloneBrivon(*source, mask));
  return frame.CopyTo(clone);
}

HRESULT CCoQFrame2::InitCloneTesmora(IQFrame_I& source, eQFrameClone mask) {
  const FrameHold hold(&source);
  const bool local = IsLocalTesmora(&source);
  int32_t video_size = 0;
  int32_t audio_size = 0;
  RETURN_IF_FAILED(source.FrameInfoGet(&time_, &props_, &video_size, &audio_size));
  if (video_size > 0 && (mask & kPictureBits)) {
    if (local) {
      int64_t address = 0;
      RETURN_IF_FAILED(source.FrameVideoGetBytes(&video_size, &address));
      RETURN_IF_FAILED(CloneLocalPicture(source, address, video_size, mask));
    } else {
      RETURN_IF_FAILED(CloneRemotePicture(source, video_size, mask));
    }
  }
  if (audio_size > 0 && (mask & eQFC_Audio)) RETURN_IF_FAILED(CloneAudio(source, local));
  // A source without data makes this S_FALSE, which RETURN_IF_FAILED lets through, so the objects
  // are still transferred.
  RETURN_IF_FAILED(FrameDataCopyFrom(&source, kAlwaysReplaceData));
  const auto with_objects = Query<IQVFrame>(&source);
  return with_objects && (mask & eQFC_Obj) ? TransferObjects(*with_objects, *this) : S_OK;
}

HRESULT CCoQFrame2::InitCloneBrivon(IQVFrame& source, eQFrameClone mask) {
  if (IsLocalBrivon(&source)) {
    RETURN_IF_FAILED(CloneLocalParts(source, mask));
  } else {
    // A frame that references another maps the buffer that it loads instead of copying it.
    if (!(mask & eQFC_Video)) referenced_ = &source;
    RETURN_IF_FAILED(TransferMemoryForm(source, *this, mask));
  }
  return mask & eQFC_Obj ? TransferObjects(source, *this) : S_OK;
}

HRESULT CCoQFrame2::CloneLocalParts(IQVFrame& source, eQFrameClone mask) {
  const FrameHold hold(&source);
  FrameBytesInfo info = {};
  RETURN_IF_FAILED(source.QVBytesGet(&info));
  time_ = info.time;
  if (info.video_size > 0) {
    // CopyPicture checks the size against these props, so they go in first. They are set even if
    // the mask asks for no picture, while the audio props come only with audio bytes.
    props_.vidProps = info.props.vidProps;
    RETURN_IF_FAILED(CloneLocalPicture(source, info.video, info.video_size, mask));
  }
  if (info.audio_size > 0 && (mask & eQFC_Audio)) {
    RETURN_IF_FAILED(ReadCallerBytes(info.audio, info.audio_size, &audio_));
    props_.audProps = info.props.audProps;
    props_.ancData = info.props.ancData;
  }
  if (info.data_count == 0 && info.string_count == 0) return S_OK;
  // Only data items and strings are still to come, so the mask is narrowed to eQFC_Data; the full
  // one could transfer picture and audio a second time.
  return TransferMemoryForm(source, *this, eQFC_Data);
}

HRESULT CCoQFrame2::CloneLocalPicture(IUnknown& source, int64_t address, int32_t size,
                                      eQFrameClone mask) {
  PictureMemory memory = BorrowPictureMemory(&source, address, size);
  if (mask & eQFC_Video) return CopyPicture(memory);
  if (mask & eQFC_VideoRef) SharePicture(std::move(memory), &source);
  return S_OK;
}

HRESULT CCoQFrame2::CloneRemotePicture(IQFrame_I& source, int32_t size, eQFrameClone mask) {
  const bool copies = mask & eQFC_Video;
  if (!copies) referenced_ = &source;
  uint64_t buffer_id = 0;
  // A picture outside shared memory cannot be shared, but the rest of the frame is still of use.
  if (const HRESULT result = source.FrameBufferIdGet(&buffer_id); FAILED(result)) {
    return copies ? result : S_OK;
  }
  uint32_t offset = 0;
  // From here on a failure is returned even when only a reference is wanted. The picture need not
  // begin where the buffer does: with offset 4096 and size 1000, it takes bytes 4096 to 5095.
  RETURN_IF_FAILED(source.FrameVideoOffsetGet(&offset));
  PictureMemory view;
  RETURN_IF_FAILED(OpenPictureMemory(buffer_id, offset, size, &view));
  if (copies) return CopyPicture(view);
  OwnPicture(std::move(view));
  return S_OK;
}

HRESULT CCoQFrame2::CopyPicture(const PictureMemory& source) {
  // Props that describe more than the source holds are refused before anything is allocated: a
  // need of 8294400 bytes against a source of 4147200 gives kInvalidMedia.
  if (PropsExceedPicture(props_.vidProps, source.size)) return kInvalidMedia;
  PictureMemory copy;
  RETURN_IF_FAILED(CopyPictureMemory(*allocator_, source, &copy));
  OwnPicture(std::move(copy));
  return S_OK;
}

HRESULT CCoQFrame2::CloneAudio(IQFrame_I& source, bool local) {
  int32_t size = 0;
  int64_t address = 0;
  if (local) {
    RETURN_IF_FAILED(source.FrameAudioGetBytes(&size, &address));
    return ReadCallerBytes(address, size, &audio_);
  }
  RETURN_IF_FAILED(source.FrameAudioCopyBytes(&size, &address));
  // The block from FrameAudioCopyBytes belongs to this call. TaskMemory takes it before the read,
  // so that it is freed even if the read fails.
  const TaskMemory copy(FromAddress(address));
  return ReadCallerBytes(address, size, &imported_audio_);
}

}  // namespace verdiq
