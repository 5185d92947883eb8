// Small frames with any props, through clone, cut, convert, scale, overlay, adaptation and keying.
// What one operation makes, the next may take.
#include <algorithm>
#include <array>
#include <utility>

#include "foundation/numbers.h"
#include "frames/frame_picture.h"
#include "imaging/convert_options.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "support/objects.h"

namespace verdiq::fuzz {
namespace {

constexpr int kMaxOperations = 6;
// In bytes, 262144. It bounds what Fill and Convert may ask for.
constexpr int32_t kLargestResult = 256 << 10;

// Props draws up to three of these, and the same one may come twice, so settings that contradict
// each other do meet. In "scaling_quality=1#" the number follows the digit: 5 gives 15 and -3
// gives "1-3".
constexpr std::u16string_view kConvertSettings[] = {
    u"rotate=left",          u"rotate=right",      u"mirror=horz",
    u"mirror=vert",          u"mirror=both",       u"crop=#",
    u"crop=#,#,#,#",         u"field=#",           u"scaling_quality=#",
    u"scaling_quality=1#",   u"scale_type=fit_ar", u"scale_type=crop",
    u"scale_type=letter-box"};
constexpr std::u16string_view kOverlaySettings[] = {u"async=true", u"audio=#", u"video=#"};
constexpr std::u16string_view kBorders[] = {u"#", u"#,#"};

bool HasPicture(IQVFrame& frame) {
  FramePicture picture;
  return SUCCEEDED(GetFramePicture(&frame, PictureAccess::kRead, &picture));
}

// A caller who asks for a large picture may have it, so that is no finding. Sizes too large to be
// granted, and all sizes for a source without a picture, must cost nothing.
bool AsksForTooMuch(IQVFrame& source, const Q_VID_PROPS& target) {
  Q_AV_PROPS props = {};
  source.QVAVPropsGet(&props, nullptr);
  // Measures the result worked out from target and source together, not the bare target.
  const Q_VID_PROPS result = WithCompleteLayout(TargetVidProps(target, props.vidProps));
  // A source without a picture never counts as too much, so the operation still runs on it,
  // whatever the size.
  return HasPicture(source) && VideoBufferSize(result) > kLargestResult;
}

// Keeps three frames and applies operations to them. Each operation takes one of the frames, may
// make a new one, and has both read into the outcome. A new frame goes back into one of the
// places, which is how results become arguments.
class Studio {
 public:
  // fill gets one frame and copies the pointer, so all three places share it until an operation
  // makes another. An overlay of a frame on itself is therefore common.
  explicit Studio(Input& input) : in_(input) { frames_.fill(AnyVideoFrame(*factory_, in_)); }

  void Operate() {
    // A copy, not a reference to the place, so the frame stays alive while the operation runs and
    // when its place is overwritten below.
    const Frame frame = AnyFrame();
    Frame made;
    outcome_.Add((this->*in_.OneOf(kOperations))(*frame, &made));
    // An overlay may have been asked for with "async=true". Its work must be over before the bytes
    // are read, or the outcome would depend on timing.
    frame->QVWaitAsync();
    // Read even when the operation should only have made a new frame, so a change to its source
    // shows up as well.
    AddFrame(frame.Get(), outcome_);
    AddFrame(made.Get(), outcome_);
    if (made) AnyFrame() = made;
  }

  const Outcome& outcome() const { return outcome_; }

 private:
  // Gives a reference so that Operate can also store into the place.
  Frame& AnyFrame() { return frames_[in_.Below(frames_.size())]; }
  Frame OtherFrame() { return in_.Bool() ? AnyVideoFrame(*factory_, in_) : AnyFrame(); }
  Frame OtherFrameOrNone() { return in_.Bool() ? OtherFrame() : nullptr; }

  // Often with the frame's own width, height or format, which take shorter ways.
  Q_AV_PROPS AnyPropsFor(IQVFrame& frame) {
    Q_AV_PROPS props = {};
    frame.QVAVPropsGet(&props, nullptr);
    Q_VID_PROPS& video = props.vidProps;
    // The frame's old video props move to own while new ones take their place. The audio props
    // stay the frame's.
    const Q_VID_PROPS own = std::exchange(video, AnyVideoProps(in_));
    // Each of the low four bits is a choice of its own: 5 keeps width and format but takes the new
    // height.
    const uint8_t kept = in_.Byte();
    if (kept & 1) video.nWidth = own.nWidth;
    if (kept & 2) video.nHeight = own.nHeight;
    if (kept & 4) video.fccType = own.fccType;
    // Comes after the width and format are settled, as it is derived from both.
    if (kept & 8) video.nRowBytes = RowBytesForWidth(video.fccType, video.nWidth);
    return props;
  }

  HRESULT Replace(IQVFrame&, Frame* made) {
    *made = AnyVideoFrame(*factory_, in_);
    return S_OK;
  }

  HRESULT Fill(IQVFrame&, Frame* made) {
    const Q_VID_PROPS props = AnyVideoProps(in_);
    // S_FALSE counts as success in the outcome, and as no frame is made, the places stay as they
    // are.
    if (VideoBufferSize(NormalizedVidProps(props)) > kLargestResult) return S_FALSE;
    ComPtr<IQFrame> solid;
    RETURN_IF_FAILED(factory_->FramesCreate(&props, 0, solid.Put(), Bstr(u"solid_color=teal(99)")));
    return QueryInto(solid, made->Put());
  }

  HRESULT Clone(IQVFrame& frame, Frame* made) {
    const eQFrameClone mask = AnyCloneMask(in_);
    const eQFCC format = AnyPixelFormat(in_);
    if (in_.Bool()) return frame.QVClone(made->Put(), mask, format);
    ComPtr<IQFrame> clone;
    RETURN_IF_FAILED(Query<IQFrame>(&frame)->FrameClone(clone.Put(), mask, format));
    return QueryInto(clone, made->Put());
  }

  HRESULT Cut(IQVFrame& frame, Frame* made) {
    // Drawn even if null is passed instead.
    const RECT rect = AnyRect(in_);
    return frame.QVCut(in_.Below(4), in_.Rarely() ? nullptr : &rect, made->Put());
  }

  HRESULT Convert(IQVFrame& frame, Frame* made) {
    const Q_AV_PROPS target = AnyPropsFor(frame);
    if (AsksForTooMuch(frame, target.vidProps)) return S_FALSE;
    if (in_.Rarely())
      return frame.QVConvert(&target, made->Put(), nullptr, in_.Props(kConvertSettings), nullptr);
    ComPtr<IQFrame> result;
    // The other frame is a temporary that lives to the end of this statement, so its bare pointer
    // holds for the whole call.
    RETURN_IF_FAILED(factory_->FramesConvert(&frame, OtherFrameOrNone().Get(), &target.vidProps,
                                             result.Put(), in_.Props(kConvertSettings)));
    return QueryInto(result, made->Put());
  }

  HRESULT Scale(IQVFrame& frame, Frame* made) {
    constexpr int32_t kLongestSide = 256;
    // Only the upper side is capped: 65536 becomes 256, while zero and negative sizes go through
    // as they are.
    const int32_t width = std::min(in_.Int(), kLongestSide);
    const int32_t height = std::min(in_.Int(), kLongestSide);
    return frame.QVScale(AnyPixelFormat(in_), width, height, in_.Below(4), made->Put(),
                         in_.Props(kConvertSettings), nullptr);
  }

  // Makes no new frame. Operate reads the target itself afterwards, and that is where the result
  // shows.
  HRESULT Overlay(IQVFrame& frame, Frame*) {
    const Frame overlay = OtherFrame();
    // Full opacity half of the time; otherwise it may be negative, above 1 or NaN.
    const double opacity = in_.Bool() ? in_.Real() : 1;
    if (in_.Rarely()) {
      return Query<IQFrame>(&frame)->FrameOverlay(Query<IQFrame>(overlay).Get(), in_.Int(),
                                                  in_.Int(), opacity, nullptr);
    }
    return frame.QVOverlay(overlay.Get(), OtherFrameOrNone().Get(), in_.Int(), in_.Int(), opacity,
                           in_.Props(kOverlaySettings), nullptr);
  }

  HRESULT OverlayAt(IQVFrame& frame, Frame*) {
    const OverlayPosition position = AnyPosition(in_);
    return frame.QVOverlayAt(OtherFrame().Get(), OtherFrameOrNone().Get(), &position,
                             in_.Raw<uint16_t>(), in_.Real(), in_.Props(kOverlaySettings), nullptr);
  }

  HRESULT Adapt(IQVFrame& frame, Frame*) {
    const Q_AV_PROPS props = AnyPropsFor(frame);
    return frame.QVAVPropsSet(&props, nullptr);
  }

  HRESULT Relabel(IQVFrame& frame, Frame*) {
    const Q_AV_PROPS props = AnyPropsFor(frame);
    // The call with which FrameInOwnMemory labels raw bytes, here with props that need not fit
    // what the frame holds.
    return Query<IQFrame>(&frame)->FrameAVPropsSet(&props);
  }

  HRESULT Key(IQVFrame& frame, Frame* made) {
    const auto keyer = NewKeyer();
    const CHROMA_KEY_RAW key = AnyKey(in_);
    keyer->KeyRawSet(&key);
    Query<IQProps>(keyer)->PropsSet(Bstr(u"keying.borders"), in_.Props(kBorders));
    // From 0 to 4.
    Query<IQProps>(keyer)->PropsSet(Bstr(u"process.threads"), Bstr(FormatDecimal(in_.Below(5))));
    return Query<IQVProcess>(keyer)->Process(&frame, made->Put(), nullptr);
  }

  // The operation is a byte's remainder of 11, so a change to this list gives stored inputs
  // another meaning. If the choice of a frame took the last byte, Convert is run.
  static constexpr HRESULT (Studio::*kOperations[])(IQVFrame&, Frame*) = {
      &Studio::Convert, &Studio::Replace, &Studio::Fill,    &Studio::Clone,
      &Studio::Cut,     &Studio::Scale,   &Studio::Overlay, &Studio::OverlayAt,
      &Studio::Adapt,   &Studio::Relabel, &Studio::Key};

  Input& in_;
  // Must be declared after in_ and before frames_: the constructor fills the frames, and needs the
  // factory for it.
  const ComPtr<IQFrames_I> factory_ = NewFactory();
  std::array<Frame, 3> frames_;
  Outcome outcome_;
};

// Works on its own copy of the input with a new Studio, so the two runs that CompareCpuLevels
// makes share no frames or factory. An empty input runs no operation, though the first frame is
// still made.
Outcome Run(Input input) {
  Studio studio(input);
  for (int done = 0; done < kMaxOperations && !input.IsUsedUp(); ++done) studio.Operate();
  return studio.outcome();
}

}  // namespace

void Fuzz(Input input) { CompareCpuLevels(input, Run); }

}  // namespace verdiq::fuzz
