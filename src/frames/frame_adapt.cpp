// Adapting a frame to requested props within its own memory.
#include "frames/frame.h"
#include "frames/frame_picture.h"
#include "imaging/adapt_picture.h"
#include "pixels/video_props.h"
#include "platform/guarded_memory.h"

namespace verdiq {

HRESULT CCoQFrame2::QVAVPropsSet(const Q_AV_PROPS* props, BSTR channels) noexcept try {
  const Q_AV_PROPS requested = props ? *props : Q_AV_PROPS{};
  Q_VID_PROPS video = NormalizedVidProps(requested.vidProps);
  video.fccType = requested.vidProps.fccType;

  const ExclusiveGuard guard(frame_lock_);
  RETURN_IF_FAILED(ApplyVideoProps(video));
  return ApplyAudioProps(requested.audProps, channels);
} catch (...) {
  return CaughtResult();
}

HRESULT CCoQFrame2::ApplyVideoProps(const Q_VID_PROPS& requested) {
  if (!IsVideoPropsValid(props_.vidProps)) {
    if (!IsVideoPropsValid(requested)) return S_OK;
    if (!picture_.data) return kInvalidMedia;
    props_.vidProps = requested;
    return S_OK;
  }

  const PictureAdaptation adaptation(props_.vidProps, requested);
  if (adaptation.ChangesPicture() && picture_.data && HasKnownLayout(props_.vidProps)) {
    // Props that describe no whole picture give no extent, and so no bytes to change.
    const int32_t extent = adaptation.Extent();
    if (extent == 0 || extent > picture_.size) return kInvalidMedia;
    if (!picture_.IsTrusted() && !IsWritable(picture_.data, extent)) return kMemoryFault;
    adaptation.Apply(picture_.data);
  }
  props_.vidProps = adaptation.props();
  return S_OK;
}

}  // namespace verdiq
