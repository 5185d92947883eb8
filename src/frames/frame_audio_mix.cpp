// Mixing the audio of another frame into this one. No frame is called while this one's lock is
// held, so two frames can be mixed into each other from two threads.
#include <algorithm>

#include "audio/audio_buffer.h"
#include "frames/frame.h"
#include "frames/host_mixer.h"
#include "pixels/audio_props.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// Reported in place of a position once the end is reached. QVAudioMix refuses negative positions,
// so a caller that loops must stop on it and not pass it back.
constexpr int32_t kEndPosition = -1;

// A frame's audio as it was at one moment.
class AudioSnapshot {
 public:
  HRESULT Take(IQVFrame& frame) {
    Q_AV_PROPS props{};
    RETURN_IF_FAILED(frame.QVAVPropsGet(&props, nullptr));
    view_.props = props.audProps;

    int32_t size = 0;
    int64_t address = 0;
    // The bytes in place are the last resort: another thread may replace them while they are read.
    if (const auto copier = Query<IQFrame_I>(&frame)) {
      RETURN_IF_FAILED(copier->FrameAudioCopyBytes(&size, &address));
      // Owned from here on, whatever the size says, so the copy is released with the snapshot.
      handed_out_.reset(FromAddress(address));
      if (handed_out_ && size > 0) view_.bytes = {handed_out_.get(), static_cast<size_t>(size)};
      return S_OK;
    }
    RETURN_IF_FAILED(frame.QVAudioGetBytes(&size, &address));
    if (address != 0 && size > 0) RETURN_IF_FAILED(ReadCallerBytes(address, size, &copied_));
    view_.bytes = copied_;
    return S_OK;
  }

  // The view points into memory that the snapshot owns, so it must not outlive the snapshot.
  ConstAudioView View() const { return view_; }

 private:
  ConstAudioView view_;
  TaskMemory handed_out_;
  Bytes copied_;
};

// Clamped, because the subtraction is unsigned: a start of 150 in 100 samples gives 0, and a start
// of 30 gives 70.
size_t SamplesFrom(size_t start, size_t total) { return total - std::min(start, total); }

void Advance(int32_t* position, size_t reached, size_t total) {
  SetIfAsked(position, reached < total ? static_cast<int32_t>(reached) : kEndPosition);
}

bool AreValid(const MixLevels& levels) {
  return IsValidLevel(levels.db_start) && IsValidLevel(levels.db_end);
}

HRESULT CopyUnderGain(IQVFrame& source, const Q_AUD_PROPS& source_props, IQVFrame& target,
                      const MixLevels& levels) {
  // At 0 dB throughout, a plain copy is enough.
  if (levels.db_start == 0.0 && levels.db_end == 0.0) return source.QVAudioCopyTo(nullptr, &target);
  // Asked beforehand, or the target would be left with the audio at full level.
  RETURN_IF_FAILED(CheckConvertible(source_props));
  RETURN_IF_FAILED(source.QVAudioCopyTo(nullptr, &target));
  RETURN_IF_FAILED(target.QVAudioLevels(nullptr, levels.db_start, levels.db_end));
  return S_OK;
}

// A source without samples adds nothing, but the target still makes way for it.
HRESULT MixSilence(IQVFrame& target, const MixLevels& levels) {
  // In a symmetric mix the target fades by the complement of the source's gain, and that fade is
  // due even when there is nothing to add.
  if (levels.symmetric) {
    RETURN_IF_FAILED(
        target.QVAudioLevels(nullptr, ComplementDb(levels.db_start), ComplementDb(levels.db_end)));
  }
  return S_FALSE;
}

}  // namespace

HRESULT CCoQFrame2::QVAudioMix(int32_t* target_position, IQVFrame* source, int32_t* source_position,
                               int32_t samples, double db_start, double db_end,
                               BOOL symmetric) noexcept {
  const MixLevels levels = {db_start, db_end, symmetric != 0};
  // A missing position means starting at 0, and nothing is reported back for it.
  const int32_t target_start = target_position ? *target_position : 0;
  const int32_t source_start = source_position ? *source_position : 0;
  if (!source || target_start < 0 || source_start < 0 || !AreValid(levels)) return E_INVALIDARG;

  return TranslateExceptions([&] {
    AudioSnapshot snapshot;
    // Taken before this frame's lock, and as a copy, so the source may even be this frame.
    RETURN_IF_FAILED(snapshot.Take(*source));
    const ConstAudioView addend = snapshot.View();
    if (addend.Samples() == 0) return S_FALSE;

    const ExclusiveGuard guard(frame_lock_);
    // Samples are added one to one without resampling, so the rates must agree. A frame without
    // valid props has no rate to clash with.
    if (IsAudioPropsValid(props_.audProps) &&
        props_.audProps.nSamplesPerSec != addend.props.nSamplesPerSec) {
      return kInvalidMedia;
    }
    // The count shrinks step by step. With 1000 source samples from 200 and a limit of 500, 800
    // becomes 500; a target of 1000 samples from 700 then leaves 300. The source position becomes
    // 500 and the target position the end mark.
    size_t count = SamplesFrom(source_start, addend.Samples());
    if (samples >= 0) count = std::min<size_t>(count, samples);
    if (count == 0) return S_FALSE;

    // An empty target is made long enough for its start offset as well, so silence precedes the
    // mixed part. A target that has samples is not lengthened, and the mix is cut to fit it.
    RETURN_IF_FAILED(MakeRoomForMix(addend.props, target_start + count));
    // Viewed only now, since making room may have replaced the bytes.
    const AudioView sum = Audio();
    count = std::min(count, SamplesFrom(target_start, sum.Samples()));
    if (count == 0) return S_FALSE;

    const GainRamp gain = GainRamp::FromDb(db_start, db_end, sum.Samples());
    RETURN_IF_FAILED(MixAudio(addend.Slice(source_start, count), gain,
                              sum.Slice(target_start, count),
                              symmetric ? gain.Complement() : GainRamp{}));
    // The split was made from the audio before the mix, and committing it would discard what was
    // added.
    channels_.Reset();
    Advance(target_position, target_start + count, sum.Samples());
    Advance(source_position, source_start + count, addend.Samples());
    return S_OK;
  });
}

// Called with `frame_lock_` held, which QVAudioAlloc takes again through QVAudioSet. The format is
// checked first, so one that cannot be mixed does not replace the frame's props.
HRESULT CCoQFrame2::MakeRoomForMix(const Q_AUD_PROPS& source_props, size_t samples) {
  if (FrameAudioSamples() > 0) return S_OK;
  RETURN_IF_FAILED(CheckConvertible(source_props));
  if (samples > INT32_MAX) return E_INVALIDARG;
  return QVAudioAlloc(&source_props, static_cast<int32_t>(samples));
}

HRESULT CCoQFrame2::QVAudioGain(IQVFrame* source, double db_start, double db_end, BOOL symmetric,
                                BSTR name) noexcept {
  if (!source) return E_POINTER;
  const MixLevels levels = {db_start, db_end, symmetric != 0};
  if (!AreValid(levels)) return E_INVALIDARG;

  // No lock is held here, because the source, the host mixer and this frame's own methods are
  // called in turn and lock for themselves.
  return TranslateExceptions([&] {
    Q_AV_PROPS source_props{};
    int32_t source_samples = 0;
    int32_t own_size = 0;
    RETURN_IF_FAILED(source->QVAVPropsGet(&source_props, &source_samples));
    RETURN_IF_FAILED(QVAudioGetBytes(&own_size, nullptr));
    // With nothing to mix into, the frame takes over the source's format and whole length.
    // `symmetric` plays no part, as there is no audio to fade.
    if (own_size == 0) return CopyUnderGain(*source, source_props.audProps, *this, levels);
    if (source_samples <= 0) return MixSilence(*this, levels);
    // A mixer offered by the allocator goes before the built-in mix, and `name` is used only
    // there.
    if (const auto mixer = Query<IQHostAudioMixer>(allocator_)) {
      return MixThroughHost(*mixer, *source, *this, levels, TextOf(name));
    }
    // Mixes from the start of both frames, for as many samples as the shorter one has.
    return QVAudioMix(nullptr, source, nullptr, /*samples=*/-1, db_start, db_end, symmetric);
  });
}

}  // namespace verdiq
