// The key object: finds a key in a sample frame, and edits it with undo and previews.
#pragma once

#include "foundation/crit_section.h"
#include "foundation/rw_lock.h"
#include "keying/key_detection.h"
#include "keying/key_state.h"
#include "platform/com_object.h"
#include "primitives/scratch_plane.h"
#include "server/key_preview.h"
#include "server/persist_impl.h"
#include "server/props_impl.h"
#include "verdiq/keyer.h"

namespace verdiq {

class CCoQKeyValue final : public ComObject<IQKey, IQPropsImpl, IQPersistImpl> {
 public:
  // Frames, sliders and history: key_object.cpp.
  HRESULT KeyFrameSet(IUnknown* frame, IUnknown* background) noexcept override;
  HRESULT KeyFrameGet(IUnknown** preview, IUnknown** background) noexcept override;
  HRESULT KeyAdjustSet(eCK_Adjust which, double value, IUnknown** preview) noexcept override;
  HRESULT KeyAdjustGet(eCK_Adjust which, double* value) noexcept override;
  HRESULT KeyStepBack(int32_t steps, IUnknown** preview) noexcept override;
  HRESULT KeyStepFwd(int32_t steps, IUnknown** preview) noexcept override;
  HRESULT KeyReset(IUnknown** preview) noexcept override;
  HRESULT KeyRawSet(const CHROMA_KEY_RAW* key, const CK_ADJUST* adjust) noexcept override;
  HRESULT KeyRawGet(CHROMA_KEY_RAW* key, CK_ADJUST* adjust) noexcept override;

  // Colours taken from the sample: key_object_colors.cpp.
  HRESULT KeyDetect(BSTR props, IUnknown** result) noexcept override;
  HRESULT KeyAddPoint(int32_t x, int32_t y, BSTR props, IUnknown** preview) noexcept override;
  HRESULT KeyExcludePoint(int32_t x, int32_t y, BSTR props, IUnknown** preview) noexcept override;
  HRESULT KeyAddRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BSTR props,
                     IUnknown** preview) noexcept override;

 private:
  HRESULT FinalConstruct() override { return AggregateFreeThreadedMarshaler(); }
  void* FindInterface(REFIID iid) noexcept override {
    return Match<IQKey, IQPersist, IQProps>(iid);
  }

  // Runs one whole edit, alone, on frames that stay as they are.
  HRESULT Serialised(const auto& operation) noexcept {
    const CritSecGuard guard(edit_lock_);
    const SharedGuard frames(frame_lock_);
    return TranslateExceptions(operation);
  }

  // Changes a copy of the current state, which then becomes one step of the history.
  void Edit(const auto& change) {
    KeyState state = history_.Current();
    change(state);
    const CritSecGuard guard(history_lock_);
    history_.PushKeyHistory(state);
  }

  // Also for a caller that reads the frames already: with a writer waiting, it goes on at once.
  // A caller that has no place for a preview gets none, and the edit stands.
  HRESULT RenderPreview(IUnknown** preview) {
    if (!preview) return S_OK;
    const SharedGuard frames(frame_lock_);
    CHROMA_KEY_RAW key;
    {
      const CritSecGuard guard(history_lock_);
      key = history_.Current().key;
    }
    const CritSecGuard guard(preview_lock_);
    return frames_.RenderKeyPreview(key, preview);
  }

  HRESULT KeyPointEdit(bool exclude, int32_t x, int32_t y, BSTR props, IUnknown** preview);
  // What a user picked in the sample, and in which colour model.
  struct Pick {
    eCK_Type model;
    KeyBox colors;
    int max_keys;
  };
  HRESULT PickFromSample(const RECT& area, const XMLNodePtr& options, Pick* pick);

  // Edits run one at a time, and the frames change only while nobody reads them. A reader that
  // reads again passes a waiting writer, which the others then queue behind.
  CritSection edit_lock_;
  RWLock frame_lock_{RWLock::Readers::kTracked};
  KeyPreview frames_;
  // Previews share one keying scratch and the fitted background.
  CritSection preview_lock_;
  ScratchPlane detection_picture_;

  // The history changes under both locks and is read under either, so that a keyer which asks for
  // the key does not wait for a preview.
  CritSection history_lock_;
  KeyHistory history_;
  // Whether the object has been given a key, which is then no step of the history when no edit
  // came before it. Changes under the edit lock.
  bool has_key_ = false;
};

}  // namespace verdiq
