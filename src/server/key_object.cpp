/*
 * Runs the edits and queries of a key object that need no colours from the sample. An edit goes
 * through Serialised, puts a changed copy of the state into the history with Edit, and then
 * renders a preview from the state that is now current. Locks are taken in the order edit, frame,
 * then history or preview, and those last two are never held together; new code must keep to that
 * order.
 */
#include "server/key_object.h"

#include <cmath>

namespace verdiq {

HRESULT CCoQKeyValue::KeyFrameSet(IUnknown* frame, IUnknown* background) noexcept {
  return TranslateExceptions([&] {
    const ExclusiveGuard guard(frame_lock_);
    if (frame) {
      const auto sample = Query<IQFrame>(frame);
      if (!sample) return E_NOINTERFACE;
      // A frame that is refused returns before the background is touched, so the object keeps its
      // earlier pair. A null frame changes the background alone.
      RETURN_IF_FAILED(frames_.SetSample(*sample));
    }
    frames_.SetBackground(Query<IQFrame>(background));
    return S_OK;
  });
}

// Not one of the edits, so it need not wait for them.
HRESULT CCoQKeyValue::KeyFrameGet(IUnknown** preview, IUnknown** background) noexcept {
  return TranslateExceptions([&] {
    const SharedGuard guard(frame_lock_);
    // Each is null where there is nothing to hand out.
    QueryInto(frames_.Background(), background);
    if (preview && FAILED(RenderPreview(preview))) *preview = nullptr;
    return S_OK;
  });
}

HRESULT CCoQKeyValue::KeyAdjustSet(eCK_Adjust which, double value, IUnknown** preview) noexcept {
  return Serialised([&] {
    if (!frames_.HasSample()) return kNoFrame;
    if (!std::isfinite(value)) return E_INVALIDARG;
    Edit([&](KeyState& state) { state.SetAdjustment(which, value); });
    return RenderPreview(preview);
  });
}

HRESULT CCoQKeyValue::KeyAdjustGet(eCK_Adjust which, double* value) noexcept {
  if (!value) return E_POINTER;
  const CritSecGuard guard(history_lock_);
  CK_ADJUST adjust = history_.Current().adjust;
  // The field is looked up in a local copy, and for a slider without a field the caller's value
  // stays as it was, with S_OK.
  if (const double* field = FindAdjustField(adjust, which)) *value = *field;
  return S_OK;
}

HRESULT CCoQKeyValue::KeyStepBack(int32_t steps, IUnknown** preview) noexcept {
  return Serialised([&] {
    // The guard ends with this if statement, so the history is free again while the preview
    // renders.
    if (const CritSecGuard guard(history_lock_); !history_.StepBack(steps)) return E_UNEXPECTED;
    return RenderPreview(preview);
  });
}

HRESULT CCoQKeyValue::KeyStepFwd(int32_t steps, IUnknown** preview) noexcept {
  return Serialised([&] {
    if (const CritSecGuard guard(history_lock_); !history_.StepForward(steps)) return E_UNEXPECTED;
    return RenderPreview(preview);
  });
}

HRESULT CCoQKeyValue::KeyReset(IUnknown** preview) noexcept {
  return Serialised([&] {
    Edit([](KeyState& state) { state.Reset(); });
    return RenderPreview(preview);
  });
}

HRESULT CCoQKeyValue::KeyRawSet(const CHROMA_KEY_RAW* key, const CK_ADJUST* adjust) noexcept {
  if (!key) return E_POINTER;
  if (adjust && !IsFiniteKeyAdjust(*adjust)) return E_INVALIDARG;
  return Serialised([&] {
    const auto take = [&](KeyState& state) {
      if (adjust) state.adjust = *adjust;
      state.SetKey(*key);
    };
    // The first key of a new object, such as the one that the keyer hands over, is where its
    // history starts, so no undo goes past it.
    if (has_key_ || history_.HasSteps()) {
      Edit(take);
    } else {
      // Reading without the history lock is allowed here: the edit lock is held, and nothing
      // changes the history without it.
      KeyState state = history_.Current();
      take(state);
      const CritSecGuard guard(history_lock_);
      history_.Restart(state);
    }
    has_key_ = true;
    return S_OK;
  });
}

HRESULT CCoQKeyValue::KeyRawGet(CHROMA_KEY_RAW* key, CK_ADJUST* adjust) noexcept {
  if (!key) return E_POINTER;
  // One guard covers both reads, so the key and the sliders belong to the same step.
  const CritSecGuard guard(history_lock_);
  *key = history_.Current().key;
  if (adjust) *adjust = history_.Current().adjust;
  return S_OK;
}

}  // namespace verdiq
