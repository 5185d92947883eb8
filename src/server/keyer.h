// The keyer: the object that a host creates, hands its frames to, and keeps its key in.
#pragma once

#include "foundation/crit_section.h"
#include "foundation/value_text.h"
#include "keying/key_adjust.h"
#include "keying/keying_thread_pool.h"
#include "platform/com_object.h"
#include "server/output_thread.h"
#include "server/persist_impl.h"
#include "server/props_impl.h"
#include "verdiq/keyer.h"

namespace verdiq {

class CCoVerdiq final
    : public ComObject<IQPropsImpl, IQPersistImpl, IVerdiq, IQPlugin, IQVProcess> {
 public:
  CCoVerdiq();

  // IVerdiq: keyer_key_exchange.cpp.
  HRESULT KeySet(IQKey* key) noexcept override;
  HRESULT KeyGet(IUnknown* frame, IQKey** key, BSTR props) noexcept override;
  HRESULT KeyRawSet(const CHROMA_KEY_RAW* key) noexcept override;
  HRESULT KeyRawGet(CHROMA_KEY_RAW* key) noexcept override;

  // IQPlugin and IQVProcess: keyer.cpp.
  HRESULT OnMediaReceive(int64_t user_data, IUnknown* sender, IQFrame* frame,
                         IQFrame** result) noexcept override;
  HRESULT OnMediaEnd(int64_t, IUnknown*, uint32_t) noexcept override { return S_OK; }
  HRESULT OnMediaFlush(int64_t, IUnknown*, uint32_t) noexcept override { return S_OK; }
  HRESULT Process(IUnknown* frame, IQVFrame** result, void* reserved) noexcept override;

 private:
  HRESULT FinalConstruct() override;
  void* FindInterface(REFIID iid) noexcept override;
  HRESULT SaveConfig(const XMLNodePtr& config) override;
  HRESULT LoadConfig(const XMLNodePtr& config) override;

  // Keys one frame on the calling thread. For eCKT_None it succeeds without a result.
  HRESULT OnMediaReceive_I(IQFrame& input, ComPtr<IQFrame>* result) noexcept;

  struct KeyingSettings {
    Margins borders;
    int threads;
  };
  KeyingSettings ReadKeyingSettings() const;

  // Keys an ARGB32 frame, whose pixels may still be in `source`.
  HRESULT Key(IQFrame* frame, const CHROMA_KEY_RAW& key, int threads,
              const ConstPictureView& source = {});
  // Has the keying threads fill the clone. S_FALSE and no result for a frame that cannot offer
  // that.
  HRESULT KeyWhileCloning(IQFrame& input, const CHROMA_KEY_RAW& key, int threads,
                          ComPtr<IQFrame>* result);

  ComPtr<IQFrame> LastInput();
  void SetLastInput(ComPtr<IQFrame> frame);

  // None of the three locks is taken while another is held.
  CritSection frame_lock_;
  ComPtr<IQFrame> last_input_;

  CritSection key_lock_;
  CHROMA_KEY_RAW key_{};
  CK_ADJUST adjust_ = DefaultKeyAdjust();

  // One frame at a time, whichever threads bring them.
  CritSection pool_lock_;
  KeyingThreadPool pool_;

  // Last, so that it has stopped before anything that it uses goes.
  OutputThread output_thread_;
};

}  // namespace verdiq
