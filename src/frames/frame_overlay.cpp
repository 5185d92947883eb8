// Drawing one frame on another. The other frame is never called while this one is locked, and a
// work item never waits for another frame's: so two frames can be drawn on each other from two
// threads.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "audio/gain.h"
#include "foundation/numbers.h"
#include "foundation/props.h"
#include "frames/frame.h"
#include "frames/overlay_attachments.h"
#include "imaging/overlay.h"
#include "imaging/overlay_position.h"
#include "imaging/overlay_region.h"
#include "pixels/audio_props.h"
#include "pixels/video_props.h"
#include "verdiq/bstr.h"

namespace verdiq {

// Holds references, not bare pointers, because QVOverlayImpl copies the task into a work item that
// may run after the caller has let go of its frames. The mask may be null.
struct QVOverlayTask {
  ComPtr<IQVFrame> overlay;
  ComPtr<IQVFrame> mask;
  int32_t x;
  int32_t y;
  double opacity;
  int32_t flags;
};

namespace {

constexpr int32_t kField1Only = 0x1000;
constexpr int32_t kField2Only = 0x2000;

// The first field wins if both bits are set; with neither, the overlay goes on the whole picture.
int FieldOf(int32_t flags) {
  if (flags & kField1Only) return 1;
  return flags & kField2Only ? 2 : kNoField;
}

// The share of the target's area that the overlay covers.
double CoveredShare(const RECT& covered, const Q_VID_PROPS& target) {
  // Placed at 0, 0, the target's own rectangle has its width in `right` and its height in
  // `bottom`.
  const RECT whole = OverlayRectangle(0, 0, target);
  // Clips one axis to the target. An overlay 960 wide at x = 1440 on a 1920 wide target runs to
  // 2400, is cut to 1920, and covers 480 / 1920 = 0.25; at half the height the product is 0.125.
  // An overlay wholly outside would come out negative, hence the outer max, and a target without
  // size gives 0 instead of a division by zero.
  const auto share = [](double begin, double end, double size) {
    return size > 0 ? std::max(std::min(end, size) - std::max(begin, 0.0), 0.0) / size : 0;
  };
  return share(covered.left, covered.right, whole.right) *
         share(covered.top, covered.bottom, whole.bottom);
}

bool IsDigitString(std::u16string_view text) {
  return !text.empty() && text.find_first_not_of(u"0123456789.-") == std::u16string_view::npos;
}

// Unless the props say otherwise, an overlay is as loud as it is large and opaque.
double OverlayGainDb(const XMLNodePtr& options, double covered_share, double opacity) {
  // Text that is empty or holds any other character is passed over, and the gain then follows from
  // area and opacity.
  if (IsDigitString(GetPropString(options, u"audio_gain"))) {
    return GetPropDouble(options, u"audio_gain");
  }
  // A quarter of the picture at opacity 0.5 gives an amplitude of 0.125. Opacity above 1 counts as
  // 1, so it cannot amplify, and zero, negative or NaN opacity gives amplitude 0.
  return AmplitudeToDb(opacity > 0 ? covered_share * std::min(opacity, 1.0) : 0);
}

// Waits for the frame's asynchronous work, and brings it into this process.
HRESULT MakeReady(CCoQVFactory_I& factory, ComPtr<IQVFrame>& frame) {
  if (!frame) return S_OK;
  RETURN_IF_FAILED(frame->QVWaitAsync());
  // The second reference keeps the original frame alive while `frame` is reused as the output of
  // the same call.
  const ComPtr<IQVFrame> given = frame;
  return factory.QVMakeLocal(given.Get(), frame.Put(), false);
}

}  // namespace

HRESULT CCoQFrame2::FrameOverlay(IQFrame* overlay, int32_t x, int32_t y, double opacity,
                                 BSTR /*props*/) noexcept try {
  if (!Query<IQFrame_I>(overlay)) return E_NOINTERFACE;
  int64_t own_picture = 0;
  // The result is not needed: `own_picture` stays 0 if the call does not fill it in, and the
  // method ends before the other frame is asked for anything.
  FrameVideoGetBytes(nullptr, &own_picture);
  if (own_picture == 0) return kEmpty;

  ComPtr<IQFrame_I> local;
  FramePicture source;
  RETURN_IF_FAILED(allocator_->FramesMakeLocal(overlay, local.Put(), false));
  RETURN_IF_FAILED(GetOverlayPicture(local.Get(), &source));

  // Taken only once the source's pixels are at hand. The own picture may have changed since the
  // test above, which held no lock across to here, so GetPicture looks at it afresh.
  const ExclusiveGuard guard(frame_lock_);
  FramePicture target;
  RETURN_IF_FAILED(GetPicture(PictureAccess::kWrite, &target));
  return OverlayPicture({target.data, target.props, source.data, source.props,
                         OverlayRectangle(x, y, source.props), opacity});
} catch (...) {
  return CaughtResult();
}

HRESULT CCoQFrame2::QVOverlay(IQVFrame* overlay, IQVFrame* mask, int32_t x, int32_t y,
                              double opacity, BSTR props, BSTR name) noexcept {
  // Flags of 0 mean no single field, and audio that is mixed unless the props say otherwise.
  return TranslateExceptions([&] {
    return QVOverlayImpl({overlay, mask, x, y, opacity, 0}, props, name);
  });
}

HRESULT CCoQFrame2::QVOverlayAt(IQVFrame* overlay, IQVFrame* mask, const OverlayPosition* position,
                                int32_t flags, double opacity, BSTR props, BSTR name) noexcept try {
  const OverlayRect rect = OverlayPositionCalc(position, WithCompleteLayout(VideoProps()));
  // NaN has no integer value, so it is refused before the conversion below.
  if (std::isnan(rect.left) || std::isnan(rect.top)) return E_INVALIDARG;
  // Cut towards zero before the conversion, so 10.9 becomes 10 and -0.5 becomes 0. Only the corner
  // of the rectangle is used; the overlay keeps its own size.
  const int32_t x = RoundToInt(std::trunc(rect.left));
  const int32_t y = RoundToInt(std::trunc(rect.top));
  return QVOverlayImpl({overlay, mask, x, y, opacity, flags}, props, name);
} catch (...) {
  return CaughtResult();
}

HRESULT CCoQFrame2::QVOverlayImpl(QVOverlayTask task, BSTR props, BSTR name) {
  if (!task.overlay) return E_INVALIDARG;
  // Comes before the props are read, so that they are those of the finished, local frame that will
  // be drawn.
  RETURN_IF_FAILED(MakeReady(*allocator_, task.overlay));
  Q_AV_PROPS theirs = {};
  int32_t samples = 0;
  RETURN_IF_FAILED(task.overlay->QVAVPropsGet(&theirs, &samples));
  const Q_VID_PROPS ours = VideoProps();
  const XMLNodePtr options = ParseProps(TextOf(props));

  // The second field belongs to a frame whose audio has been mixed with the first.
  const bool mixes_audio = GetPropBool(options, u"audio", !(task.flags & kField2Only));
  if (mixes_audio && IsAudioPropsValid(theirs.audProps) && samples > 0) {
    const double share = CoveredShare(OverlayRectangle(task.x, task.y, theirs.vidProps), ours);
    const double gain = OverlayGainDb(options, share, task.opacity);
    // Audio that cannot be mixed does not keep the picture from being drawn.
    QVAudioGain(task.overlay.Get(), gain, gain, GetPropBool(options, u"symmetric_gain", true),
                name);
  }

  if (!GetPropBool(options, u"video", true)) return S_OK;
  // A frame without a picture on either side is no error: the audio may have been all there was to
  // overlay.
  if (!IsVideoPropsValid(ours) || !IsVideoPropsValid(theirs.vidProps)) return S_OK;
  // Overlay and mask are both ready before a work item is queued, so the item itself has no need
  // to wait for them. The mask is left until here because the audio does not use it.
  RETURN_IF_FAILED(MakeReady(*allocator_, task.mask));
  if (GetPropBool(options, u"async")) return RunAsync([this, task] { DrawOverlay(task); });
  // Drawing at once must come after the work already queued on this frame, or it would be drawn
  // over out of order.
  QVWaitAsync();
  return DrawOverlay(task);
}

HRESULT CCoQFrame2::DrawOverlay(const QVOverlayTask& task) {
  Q_AV_PROPS theirs = {};
  Q_TIME their_time = {};
  RETURN_IF_FAILED(task.overlay->QVAVPropsGet(&theirs, nullptr));
  RETURN_IF_FAILED(task.overlay->QVTimeGet(&their_time));
  // Done before the test for coverage, so a frame takes over missing timing even from an overlay
  // that lies wholly outside it. It takes the frame's lock itself and so has to come before the
  // guard below.
  CompleteTiming(theirs.vidProps.dblRate, their_time);

  const Q_VID_PROPS ours = WithCompleteLayout(VideoProps());
  const RECT covered = OverlayRectangle(task.x, task.y, theirs.vidProps);
  if (CoveredShare(covered, ours) == 0) return S_OK;

  PreparedOverlay source;
  // Calls into the overlay and the mask, which is why it runs before the lock is taken. The source
  // is asked for in the target's pixel format.
  const HRESULT prepared =
      PrepareOverlay(*allocator_, *task.overlay, task.mask.Get(), ours.fccType, &source);
  // A success code other than S_OK ends the drawing too, but the caller sees plain S_OK.
  if (prepared != S_OK) return FAILED(prepared) ? prepared : S_OK;

  const ExclusiveGuard guard(frame_lock_);
  // Looked at under the lock, since the picture can have gone while the overlay was being
  // prepared.
  if (!picture_.data) return E_POINTER;
  FramePicture target;
  RETURN_IF_FAILED(GetPicture(PictureAccess::kWrite, &target));
  return PrepareMask8Mix(
      {target.data, target.props, source.picture.data, source.picture.props, covered, task.opacity},
      source.mask, FieldOf(task.flags));
}

// Fills gaps and never overrides: the rate is taken only if the frame has none above zero, and the
// time only if its end is not after its start. The two are decided separately, and the time is
// replaced as a whole, flags included.
void CCoQFrame2::CompleteTiming(double rate, const Q_TIME& time) {
  const ExclusiveGuard guard(frame_lock_);
  if (props_.vidProps.dblRate <= 0) props_.vidProps.dblRate = rate;
  if (time_.rtEndTime <= time_.rtStartTime) time_ = time;
}

}  // namespace verdiq
