// The keyer's settings, and a frame's way through it.
#include "server/keyer.h"

#include <algorithm>

#include "foundation/props.h"
#include "foundation/registry_props.h"
#include "frames/frame_picture.h"
#include "keying/key_detection.h"
#include "pixels/int_math.h"
#include "server/keyer_props.h"

namespace verdiq {
namespace {

constexpr std::u16string_view kSettingsKey = u"Software\\Vantrel\\Tesmora\\Verdiq";

constexpr int kDefaultThreads = 2;
// For a host that has removed the property.
constexpr int kThreadsWhenUnset = 6;

constexpr int32_t kBothFields = -1;

bool HasAny(const Margins& borders) {
  return borders.left || borders.top || borders.right || borders.bottom;
}

// The rectangle inside the borders. Its sides move inwards to multiples of eight.
RECT InsideBorders(const Margins& borders, const Q_VID_PROPS& video) {
  const auto coordinate = [](int64_t value) {
    return static_cast<int32_t>(std::clamp(value, -kLargestSize, kLargestSize));
  };
  constexpr int64_t kSlack = 8 - 1;
  return {coordinate((borders.left + kSlack) & ~kSlack), borders.top,
          coordinate((int64_t{video.nWidth} - borders.right) & ~kSlack),
          coordinate(int64_t{Magnitude(video.nHeight)} - borders.bottom)};
}

// A frame that shares the part of `clone` to be keyed: all of it without borders or a cut.
ComPtr<IQFrame> PartToKey(const ComPtr<IQFrame>& clone, const Margins& borders) {
  if (!HasAny(borders)) return clone;
  Q_AV_PROPS props{};
  if (FAILED(clone->FrameAVPropsGet(&props))) return clone;
  const RECT inside = InsideBorders(borders, props.vidProps);
  ComPtr<IQFrame> cut;
  return SUCCEEDED(clone->FrameCut(kBothFields, &inside, cut.Put())) && cut ? cut : clone;
}

}  // namespace

CCoVerdiq::CCoVerdiq()
    : pool_(kThreadsWhenUnset), output_thread_([this](IQFrame& input) {
        // A failure has nobody to be told to: the next call finds no result.
        ComPtr<IQFrame> result;
        OnMediaReceive_I(input, &result);
        return result;
      }) {
  constexpr DetectOptions kDetect;
  SetPropString(props(), kBackground, u"checker");
  SetPropInt(props(), kDetectBlocks, kDetect.blocks);
  SetPropInt(props(), kDetectThreshold, kDetect.threshold);
  SetPropDouble(props(), kDetectKeyDiff, kDetect.key_diff);
  SetPropInt(props(), kDetectMaxKeys, kDetect.max_keys);
  SetPropBool(props(), kOutputThread, true);
  SetPropInt(props(), kProcessThreads, kDefaultThreads);
  SetPropString(props(), kKeyingBorders, u"");
}

HRESULT CCoVerdiq::FinalConstruct() {
  RETURN_IF_FAILED(AggregateFreeThreadedMarshaler());
  LoadPropsFromRegistry(props(), Hive::kCurrentUser, kSettingsKey);
  // Only the defaults that the key lacks are added. The values it holds stay as they were stored,
  // in their own types, and one that is changed meanwhile keeps its change.
  // Neither may fail the creation: settings can be read-only, and a frame tries the thread again.
  SavePropsToRegistry(props(), Hive::kCurrentUser, kSettingsKey, ExistingValues::kKeep);
  output_thread_.Start();
  return S_OK;
}

void* CCoVerdiq::FindInterface(REFIID iid) noexcept {
  if (iid == IID_IQPropsAlias) return static_cast<IQProps*>(this);
  if (iid == IID_IQPersistAlias) return static_cast<IQPersist*>(this);
  return Match<IVerdiq, IQPlugin, IQVProcess, IQProps, IQPersist>(iid);
}

ComPtr<IQFrame> CCoVerdiq::LastInput() {
  const CritSecGuard guard(frame_lock_);
  return last_input_;
}

// The frame before is released after the lock: that runs the host's code.
void CCoVerdiq::SetLastInput(ComPtr<IQFrame> frame) {
  const CritSecGuard guard(frame_lock_);
  std::swap(last_input_, frame);
}

HRESULT CCoVerdiq::OnMediaReceive(int64_t /*user_data*/, IUnknown* /*sender*/, IQFrame* frame,
                                  IQFrame** result) noexcept try {
  if (!frame || !result) return E_INVALIDARG;
  const auto input = Query<IQFrame>(frame);
  if (!input) return E_NOINTERFACE;
  SetLastInput(Query<IQFrame_I>(input));

  const bool threaded = ReadProps([&] { return GetPropBool(props(), kOutputThread, true); });
  ComPtr<IQFrame> keyed;
  RETURN_IF_FAILED(threaded ? output_thread_.Exchange(input, &keyed)
                            : OnMediaReceive_I(*input, &keyed));
  return keyed ? keyed.CopyTo(result) : S_FALSE;
} catch (...) {
  return CaughtResult();
}

HRESULT CCoVerdiq::Process(IUnknown* frame, IQVFrame** result, void* /*reserved*/) noexcept {
  const auto input = Query<IQFrame>(frame);
  if (!input) return E_NOINTERFACE;
  // Before the frame goes in: the result of the one before it would be lost.
  if (!result) return E_POINTER;
  ComPtr<IQFrame> keyed;
  RETURN_IF_FAILED(OnMediaReceive(0, nullptr, input.Get(), keyed.Put()));
  RETURN_IF_FAILED(QueryInto(keyed ? keyed : input, result));
  return keyed ? S_OK : S_FALSE;
}

HRESULT CCoVerdiq::OnMediaReceive_I(IQFrame& input, ComPtr<IQFrame>* result) noexcept try {
  CHROMA_KEY_RAW key;
  KeyRawGet(&key);
  if (key.eType == eCKT_None) return S_OK;

  const KeyingSettings settings = ReadKeyingSettings();
  // A clone on one thread would take longer than all the keying on eight.
  if (IsKeyedType(key.eType) && !HasAny(settings.borders)) {
    RETURN_IF_FAILED(KeyWhileCloning(input, key, settings.threads, result));
    if (*result) return S_OK;
  }

  ComPtr<IQFrame> clone;
  RETURN_IF_FAILED(input.FrameClone(clone.Put(), eQFC_Full, eQFCC_ARGB32));
  if (!Query<IQFrame_I>(clone)) return E_NOINTERFACE;
  if (key.eType != eCKT_Alpha) {
    RETURN_IF_FAILED(Key(PartToKey(clone, settings.borders).Get(), key, settings.threads));
  }
  *result = clone;
  return S_OK;
} catch (...) {
  return CaughtResult();
}

CCoVerdiq::KeyingSettings CCoVerdiq::ReadKeyingSettings() const {
  return ReadProps([&] {
    return KeyingSettings{ParseMargins(GetPropString(props(), kKeyingBorders)).value_or(Margins{}),
                          GetPropInt(props(), kProcessThreads, kThreadsWhenUnset)};
  });
}

HRESULT CCoVerdiq::Key(IQFrame* frame, const CHROMA_KEY_RAW& key, int threads,
                       const ConstPictureView& source) {
  FramePicture picture;
  RETURN_IF_FAILED(GetFramePicture(frame, PictureAccess::kWrite, &picture));
  const CritSecGuard guard(pool_lock_);
  pool_.SetThreadCount(threads);
  return pool_.Process(picture.data, picture.props, key, source);
}

HRESULT CCoVerdiq::KeyWhileCloning(IQFrame& input, const CHROMA_KEY_RAW& key, int threads,
                                   ComPtr<IQFrame>* result) {
  // A host's wrapper may pass the query on to one of our frames, and yet clone in its own way.
  const auto frame = Query<IPictureMemorySource>(&input);
  if (Query<IQFrame>(frame).Get() != &input) return S_FALSE;

  const FrameHold hold(&input);
  ComPtr<IQFrame> clone;
  if (const HRESULT made = frame->CloneUnfilled(clone.Put()); made != S_OK) return made;
  FramePicture source;
  // What to answer for memory that is not there is FrameClone's to say.
  if (FAILED(GetFramePicture(&input, PictureAccess::kRead, &source))) return S_FALSE;
  RETURN_IF_FAILED(Key(clone.Get(), key, threads, source.view));
  *result = clone;
  return S_OK;
}

}  // namespace verdiq
