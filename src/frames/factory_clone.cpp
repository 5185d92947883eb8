// Clones in another pixel format. A format that is the same in all but name is only relabelled.
#include "frames/frame.h"
#include "frames/hand_out.h"
#include "frames/other_frame.h"
#include "pixels/convert_pixels.h"
#include "pixels/convert_view.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"

namespace verdiq {

HRESULT CCoQVFactory_I::FramesCloneConvert(IQFrame_I* frame, IQFrame_I** clone, eQFrameClone mask,
                                           eQFCC format) noexcept {
  SetIfAsked(clone, nullptr);
  if (!frame || !clone) return E_INVALIDARG;
  const auto source = Query<IQFrame_I>(frame);
  if (!source) return E_NOINTERFACE;
  return HandOutAs<IQFrame_I>(clone, [&](IQFrame_I** made) {
    int32_t size = 0;
    int64_t address = 0;
    if (format != eQFCC_Default) RETURN_IF_FAILED(source->FrameVideoGetBytes(&size, &address));
    if (size < 1) return CCoQFrame2::InitClone(*this, source.Get(), made, mask);

    Q_AV_PROPS props = {};
    RETURN_IF_FAILED(source->FrameAVPropsGet(&props));
    // Whoever asks for RGB here gets it top-down.
    if (!IsSameFourCC(props.vidProps.fccType, format) || IsBottomUp(props.vidProps)) {
      return CloneConverted(*source, format, made);
    }
    RETURN_IF_FAILED(CCoQFrame2::InitClone(*this, source.Get(), made, mask));
    if (props.vidProps.fccType == format) return S_OK;
    props.vidProps.fccType = format;
    return (*made)->FrameAVPropsSet(&props);
  });
}

HRESULT CCoQVFactory_I::FramesCloneConvertFrame(IUnknown* frame, IQFrame** clone, eQFrameClone mask,
                                                eQFCC format) noexcept {
  return HandOutAs<IQFrame_I>(clone, [&](IQFrame_I** made) {
    const auto source = Query<IQFrame_I>(frame);
    return source ? FramesCloneConvert(source.Get(), made, mask, format) : E_NOINTERFACE;
  });
}

HRESULT CCoQVFactory_I::QVCloneConvert(IUnknown* frame, IQVFrame** clone, eQFrameClone mask,
                                       eQFCC format) noexcept {
  SetIfAsked(clone, nullptr);
  if (!frame || !clone) return E_INVALIDARG;
  const auto source = Query<IQVFrame>(frame);
  if (!source) {
    return HandOutAs<IQFrame>(
        clone, [&](IQFrame** made) { return FramesCloneConvertFrame(frame, made, mask, format); });
  }
  return HandOutAs<IQVFrame>(clone, [&](IQVFrame** made) {
    // Asking for the picture waits for the work that is still writing it.
    int32_t size = 0;
    int64_t address = 0;
    if (format != eQFCC_Default) RETURN_IF_FAILED(source->QVVideoGetBytes(&size, &address));
    return CloneInFormat(*source, made, mask, format);
  });
}

HRESULT CCoQVFactory_I::CloneInFormat(IQVFrame& frame, IQVFrame** clone, eQFrameClone mask,
                                      eQFCC format) {
  FrameBytesInfo info = {};
  if (format != eQFCC_Default) RETURN_IF_FAILED(frame.QVBytesGet(&info));
  const eQFCC own_format = info.props.vidProps.fccType;
  if (info.video_size < 1 || own_format == format) {
    return CCoQFrame2::InitClone(*this, &frame, clone, mask);
  }
  if (!IsSameFourCC(own_format, format)) return CloneConverted(frame, mask, format, clone);

  RETURN_IF_FAILED(CCoQFrame2::InitClone(*this, &frame, clone, mask));
  info.props.vidProps.fccType = format;
  return (*clone)->QVAVPropsSet(&info.props, nullptr);
}

HRESULT CCoQVFactory_I::CloneConverted(IQFrame_I& frame, eQFCC format, IQFrame_I** clone) {
  ComPtr<IQFrame_I> local;
  RETURN_IF_FAILED(FramesMakeLocal(&frame, local.Put(), false));
  const FrameHold hold(local.Get());
  FrameBytesInfo info = {};
  RETURN_IF_FAILED(GetFrameBytes(*local, &info));
  ComPtr<IQFrame_I> copy;
  RETURN_IF_FAILED(ConvertedCopy(*local, info, format, &copy));
  RETURN_IF_FAILED(copy->FrameDataCopyFrom(local.Get(), kAlwaysReplaceData));
  return copy.CopyTo(clone);
}

HRESULT CCoQVFactory_I::CloneConverted(IQVFrame& frame, eQFrameClone mask, eQFCC format,
                                       IQVFrame** clone) {
  ComPtr<IQVFrame> local;
  RETURN_IF_FAILED(QVMakeLocal(&frame, local.Put(), false));
  const FrameHold hold(local.Get());
  FrameBytesInfo info = {};
  RETURN_IF_FAILED(local->QVBytesGet(&info));
  ComPtr<IQFrame_I> converted;
  RETURN_IF_FAILED(ConvertedCopy(*local, info, format, &converted));
  const auto copy = Query<IQVFrame>(converted);
  if (info.data_count > 0 || info.string_count > 0) {
    RETURN_IF_FAILED(TransferMemoryForm(*local, *copy, eQFC_Data));
  }
  if (mask & eQFC_Obj) RETURN_IF_FAILED(TransferObjects(*local, *copy));
  return copy.CopyTo(clone);
}

HRESULT CCoQVFactory_I::ConvertedCopy(IUnknown& source, const FrameBytesInfo& info, eQFCC format,
                                      ComPtr<IQFrame_I>* copy) {
  FramePicture from;
  RETURN_IF_FAILED(CheckPicture(info.props.vidProps,
                                BorrowPictureMemory(&source, info.video, info.video_size),
                                PictureAccess::kRead, &from));
  if (!IsConvertible(from.view.format) || !IsConvertible(format)) return kNoConverter;
  Q_AV_PROPS props = info.props;
  props.vidProps = VidPropsInFormat(from.props, format);
  FramePicture to;
  RETURN_IF_FAILED(AllocatePicture(props.vidProps, copy, &to));
  RETURN_IF_FAILED(ConvertSameSize(from, to));

  RETURN_IF_FAILED((*copy)->FrameAVPropsSet(&props));
  RETURN_IF_FAILED((*copy)->FrameTimeSet(&info.time));
  return (*copy)->FrameAudioSetBytes(info.audio_size, info.audio);
}

HRESULT CCoQVFactory_I::ConvertSameSize(const FramePicture& source, const FramePicture& target) {
  const eQFCC from = source.view.format;
  const eQFCC to = target.view.format;
  // Bands would cut 4:2:0 rows off from the chroma of their neighbours.
  if ((Is10BitPacked(from) || Is10BitPacked(to)) && !IsPlanar420(from) && !IsPlanar420(to)) {
    return copy_pool_->CopyFrameCC_Thread(source.view, target.view);
  }
  if (HasPixelConverter(from) && HasPixelConverter(to)) {
    return ConvertPixels(source.data, target.data, source.props, target.props);
  }
  if (VidPropsFieldOrder(source.props) != 0) return ConvertInterlacedView(source.view, target.view);
  return ConvertView(source.view, target.view);
}

}  // namespace verdiq
