// A new frame in any video format, from one frame or from two that are woven into one.
#include "frames/frame_factory.h"
#include "frames/hand_out.h"
#include "frames/other_frame.h"
#include "pixels/convert_view.h"
#include "pixels/video_props.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

HRESULT GetVideoProps(IQFrame_I& frame, Q_VID_PROPS* video) {
  Q_AV_PROPS props = {};
  RETURN_IF_FAILED(frame.FrameAVPropsGet(&props));
  *video = props.vidProps;
  return S_OK;
}

// Rows of another length are another layout, though they show the same.
bool IsStoredAsTarget(const Q_VID_PROPS& source, const Q_VID_PROPS& target) {
  return IsSamePicture(source, target) &&
         NormalizedVidProps(source).nRowBytes == NormalizedVidProps(target).nRowBytes;
}

// Gives the result all of the source but its picture.
HRESULT TakeOverFrom(IQFrame_I& source, const Q_VID_PROPS& video, IQFrame_I& result) {
  const FrameHold hold(&source);
  FrameBytesInfo info = {};
  RETURN_IF_FAILED(GetFrameBytes(source, &info));
  info.props.vidProps = video;
  RETURN_IF_FAILED(result.FrameAVPropsSet(&info.props));
  RETURN_IF_FAILED(result.FrameAudioSetBytes(info.audio_size, info.audio));
  RETURN_IF_FAILED(result.FrameTimeSet(&info.time));
  return result.FrameDataCopyFrom(&source, kAlwaysReplaceData);
}

// The source's own picture, or a copy of it that is mirrored.
HRESULT CloneAsTarget(IQFrames_I& factory, IQFrame_I& source, Mirror mirror,
                      ComPtr<IQFrame_I>* result) {
  const eQFrameClone mask = mirror == Mirror::kNone ? eQFC_VideoRef_Audio : eQFC_Full;
  RETURN_IF_FAILED(factory.FramesCloneConvert(&source, result->Put(), mask, eQFCC_Default));
  if (mirror == Mirror::kNone) return S_OK;
  FramePicture picture;
  RETURN_IF_FAILED(GetFramePicture(result->Get(), PictureAccess::kWrite, &picture));
  PictureScratch scratch;
  return MirrorInPlace({picture.view, picture.props}, mirror, scratch);
}

}  // namespace

HRESULT CCoQVFactory_I::FramesConvert(IUnknown* first, IUnknown* second, const Q_VID_PROPS* target,
                                      IQFrame** result, BSTR props) noexcept {
  return HandOutAs<IQFrame_I>(result, [&](IQFrame_I** made) {
    if (!target) return E_POINTER;
    const auto first_frame = Query<IQFrame_I>(first);
    auto second_frame = Query<IQFrame_I>(second);
    if (!first_frame && !second_frame) return E_INVALIDARG;
    Q_VID_PROPS reference = {};
    RETURN_IF_FAILED(GetVideoProps(first_frame ? *first_frame : *second_frame, &reference));
    const Q_VID_PROPS video = TargetVidProps(*target, reference);
    if (!IsVideoPropsValid(video)) return kInvalidMedia;
    if (!first_frame) return E_POINTER;

    Q_VID_PROPS second_video = {};
    if (second_frame) RETURN_IF_FAILED(GetVideoProps(*second_frame, &second_video));
    if (!VideoPropsEqual(reference, second_video)) second_frame.Reset();

    const ConvertOptions options = ParseConvertOptions(TextOf(props));
    ComPtr<IQFrame_I> source;
    RETURN_IF_FAILED(FramesMakeLocal(first, source.Put(), false));
    ComPtr<IQFrame_I> converted;
    const bool untouched = !second_frame && !options.crop && !options.turn;
    RETURN_IF_FAILED(
        untouched && IsStoredAsTarget(reference, video)
            ? CloneAsTarget(*this, *source, options.mirror, &converted)
            : ConvertPictures(*source, second_frame.Get(), video, options, &converted));
    RETURN_IF_FAILED(TakeOverFrom(*source, video, *converted));
    return converted.CopyTo(made);
  });
}

HRESULT CCoQVFactory_I::ConvertPictures(IQFrame_I& first, IQFrame_I* second,
                                        const Q_VID_PROPS& video, const ConvertOptions& options,
                                        ComPtr<IQFrame_I>* result) {
  int32_t size = 0;
  int64_t address = 0;
  RETURN_IF_FAILED(first.FrameVideoGetBytes(&size, &address));
  if (address == 0) return E_POINTER;
  FramePicture from;
  RETURN_IF_FAILED(GetFramePicture(&first, PictureAccess::kRead, &from));
  if (!IsConvertible(from.view.format) || !IsConvertible(video.fccType)) return kNoConverter;

  FramePicture other;
  std::optional<ConstPicture> other_field;
  if (second) {
    ComPtr<IQFrame_I> local;
    RETURN_IF_FAILED(FramesMakeLocal(second, local.Put(), false));
    RETURN_IF_FAILED(GetFramePicture(local.Get(), PictureAccess::kRead, &other));
    // Asked again, as either frame may have changed since they were found equal.
    if (VideoPropsEqual(from.props, other.props))
      other_field = ConstPicture{other.view, other.props};
  }

  FramePicture to;
  RETURN_IF_FAILED(AllocatePicture(video, result, &to));
  return converters_->WithConverter([&](FramesConverter& converter) {
    return converter.Run({from.view, from.props}, other_field, {to.view, to.props}, options);
  });
}

}  // namespace verdiq
