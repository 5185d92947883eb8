// Converting and scaling a frame, and transitions. The host platform's objects do the work where
// there are any.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "foundation/numbers.h"
#include "foundation/props.h"
#include "frames/frame.h"
#include "frames/run_flags.h"
#include "pixels/audio_props.h"
#include "pixels/int_math.h"
#include "pixels/pixel_format.h"
#include "pixels/video_props.h"
#include "platform/unicode.h"
#include "verdiq/bstr.h"
#include "verdiq/host_platform.h"

namespace verdiq {
namespace {

// As the whole props text, it asks for the work to be done in the background.
constexpr std::u16string_view kAsyncCall = u"_async_call_";
constexpr int kScaledRowAlignment = 16;

bool AsksForAsync(IQVFrame* const* result, BSTR props) {
  return result && *result && EqualsIgnoreCase(TextOf(props), kAsyncCall);
}

// For a task, which outlives the call. Null stays null.
Bstr CopyOf(BSTR text) { return text ? Bstr(TextOf(text)) : Bstr(); }

// Calls `write` with `frame` as an in/out argument, which the callee may replace.
template <class Write>
void WriteInto(IQVFrame* frame, Write write) {
  IQVFrame* held = ComPtr<IQVFrame>(frame).Detach();
  write(&held);
  if (held) held->Release();
}

// Empty when there is none, and for a single field, which is not the platform's business.
ComPtr<IQHostConverter> HostConverter(IQFrames_I* factory, const XMLNodePtr& options) {
  return GetPropInt(options, u"field", -1) > 0 ? nullptr : Query<IQHostConverter>(factory);
}

// No picture when "fit_ar" leaves less than a pixel.
Q_VID_PROPS ScaledVidProps(Q_VID_PROPS props, eQFCC format, int32_t width, int32_t height,
                           const XMLNodePtr& options) {
  constexpr std::u16string_view kScaleTypes[] = {u"default", u"none", u"letter-box", u"crop",
                                                 u"no-scale"};
  const int scale_type = GetPropOptionIndex(options, u"scale_type", kScaleTypes);
  const double aspect = VidPropsAspectRatio(props);
  props.nWidth = width;
  props.nHeight = height;
  if (EqualsIgnoreCase(GetPropString(options, u"scale_type"), u"fit_ar")) {
    props.nWidth = std::min(width, RoundToInt(std::trunc(height * aspect)));
    props.nHeight = std::min(height, RoundToInt(std::trunc(width / aspect)));
  }
  // Beside a named format, a height of 1 would stand for that format's own.
  if (props.nHeight == 1) props.eVideoFormat = eQVF_Custom;
  if (format != eQFCC_Default) props.fccType = format;
  props.eScaleType = scale_type < 0 ? eQST_None : static_cast<eQScaleType>(scale_type);

  SetAspect(props, props.nWidth, props.nHeight);
  const int32_t row_bytes = RowBytesForWidth(props.fccType, props.nWidth);
  props.nRowBytes =
      SizeOrZero(DivideRoundingUp(row_bytes, kScaledRowAlignment) * kScaledRowAlignment);
  return props;
}

}  // namespace

HRESULT CCoQFrame2::FrameConvert(const Q_VID_PROPS* target, IQFrame** result, BSTR props) noexcept {
  RETURN_IF_FAILED(
      allocator_->FramesConvert(GetControllingUnknown(), nullptr, target, result, props));
  return S_OK;
}

HRESULT CCoQFrame2::QVConvert(const Q_AV_PROPS* target, IQVFrame** result, int32_t* value,
                              BSTR props, BSTR name) noexcept try {
  if (!result || (!target && !*result)) return E_INVALIDARG;
  QVWaitAsync();
  const XMLNodePtr options = ParseProps(TextOf(props));
  const ComPtr<IQHostConverter> converter = HostConverter(allocator_.Get(), options);
  if (!converter) return target ? ConvertItself(*target, result, props) : E_POINTER;

  if (AsksForAsync(result, props)) {
    // The roles are turned round: the frame in `result` is read, and this one is written.
    return RunAsync([this, converter, source = ComPtr<IQVFrame>(*result), stream = CopyOf(name),
                     kept_value = value ? *value : 0]() mutable {
      const Bstr marker(kAsyncCall);
      WriteInto(this, [&](IQVFrame** frame) {
        converter->Convert(stream, source.Get(), nullptr, frame, &kept_value, marker);
      });
    });
  }
  if (GetPropBool(options, u"reset")) converter->Reset(name);
  return converter->Convert(name, this, target, result, value, props);
} catch (...) {
  return CaughtResult();
}

HRESULT CCoQFrame2::ConvertItself(const Q_AV_PROPS& target, IQVFrame** result, BSTR props) {
  Q_AV_PROPS own = {};
  QVAVPropsGet(&own, nullptr);
  if (IsAudioPropsValid(target.audProps) && IsAudioPropsValid(own.audProps) &&
      target.audProps.nSamplesPerSec != own.audProps.nSamplesPerSec) {
    return kInvalidMedia;
  }
  ComPtr<IQFrame> made;
  RETURN_IF_FAILED(FrameConvert(&target.vidProps, made.Put(), props));
  ComPtr<IQVFrame> converted = Query<IQVFrame>(made);
  RETURN_IF_FAILED(ConvertAudioInto(*converted, target));

  if (IQVFrame* old = std::exchange(*result, converted.Detach())) old->Release();
  return S_OK;
}

// `converted` comes with a plain copy of this frame's audio.
HRESULT CCoQFrame2::ConvertAudioInto(IQVFrame& converted, const Q_AV_PROPS& target) {
  if (target.audProps.nChannels < 0) {
    Q_AV_PROPS without_audio = {};
    without_audio.audProps = target.audProps;
    return converted.QVAVPropsSet(&without_audio, nullptr);
  }
  const bool adapts = IsAudioPropsValid(target.audProps);
  const SharedGuard guard(frame_lock_);
  if (FrameAudioSamples() == 0) {
    return converted.QVAudioSet(adapts ? &target.audProps : &props_.audProps, 0, 0);
  }
  RETURN_IF_FAILED(
      converted.QVAudioSet(&props_.audProps, FrameAudioSize(), ToAddress(FrameAudio().data())));
  return adapts ? converted.QVAVPropsSet(&target, nullptr) : S_OK;
}

HRESULT CCoQFrame2::QVScale(eQFCC format, int32_t width, int32_t height, int32_t field,
                            IQVFrame** result, BSTR props, BSTR name) noexcept try {
  SetIfAsked(result, nullptr);
  if (!result || width < 1 || height < 1) return E_INVALIDARG;
  QVWaitAsync();
  Q_AV_PROPS target = {};
  QVAVPropsGet(&target, nullptr);

  if (field > 0 && VidPropsFieldOrder(target.vidProps) != 0) {
    ComPtr<IQVFrame> one_field;
    RETURN_IF_FAILED(QVCut(field, nullptr, one_field.Put()));
    return one_field->QVScale(format, width, height, 0, result, props, name);
  }

  const XMLNodePtr options = ParseProps(TextOf(props));
  target.vidProps = ScaledVidProps(target.vidProps, format, width, height, options);
  if (target.vidProps.nWidth < 1 || target.vidProps.nHeight < 1) return E_INVALIDARG;

  // A scaled picture stands alone: it must not be taken for the next one of a stream.
  if (HostConverter(allocator_.Get(), options)) return ConvertAsBreak(target, result, props, name);

  // Our own conversion only hands the flags on, so this frame's need not change at all.
  RETURN_IF_FAILED(ConvertItself(target, result, props));
  Q_TIME time = {};
  (*result)->QVTimeGet(&time);
  time.eFFlags = AsBreak(time.eFFlags);
  return (*result)->QVTimeSet(&time);
} catch (...) {
  return CaughtResult();
}

// The platform's converter reads the flags from this frame, perhaps on threads of its own, so the
// lock cannot be held while it works.
HRESULT CCoQFrame2::ConvertAsBreak(const Q_AV_PROPS& target, IQVFrame** result, BSTR props,
                                   BSTR name) {
  const eQFrameFlags saved = [&] {
    const ExclusiveGuard guard(frame_lock_);
    return std::exchange(time_.eFFlags, AsBreak(time_.eFFlags));
  }();
  const HRESULT outcome = QVConvert(&target, result, nullptr, props, name);

  // Flags that another thread has set or put back meanwhile stay.
  const ExclusiveGuard guard(frame_lock_);
  if (time_.eFFlags == AsBreak(saved)) time_.eFFlags = saved;
  return outcome;
}

HRESULT CCoQFrame2::QVTransition(IQVFrame* other, IQVFrame** result, double position,
                                 BSTR transition, BSTR props, BSTR name) noexcept try {
  if (!other) return E_INVALIDARG;
  const auto host = Query<IQHostTransition>(allocator_);
  if (!host) return E_NOINTERFACE;
  if (!result) return E_INVALIDARG;

  if (AsksForAsync(result, props)) {
    // As in QVConvert, the frame in `result` is read and this one is written.
    return RunAsync([this, host, first = ComPtr<IQVFrame>(*result),
                     second = ComPtr<IQVFrame>(other), position, kind = CopyOf(transition),
                     stream = CopyOf(name)] {
      const Bstr marker(kAsyncCall);
      WriteInto(this, [&](IQVFrame** frame) {
        host->Transition(stream, first.Get(), second.Get(), position, frame, kind, marker);
      });
    });
  }
  QVWaitAsync();
  other->QVWaitAsync();
  if (GetPropBool(ParseProps(TextOf(props)), u"reset")) host->Reset(name);
  return host->Transition(name, other, this, position, result, transition, props);
} catch (...) {
  return CaughtResult();
}

}  // namespace verdiq
