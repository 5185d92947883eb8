// Making a frame of another process usable in this one.
#include "frames/frame.h"
#include "frames/hand_out.h"
#include "frames/other_frame.h"

namespace verdiq {

HRESULT CCoQVFactory_I::FramesMakeLocal(IUnknown* frame, IQFrame_I** local,
                                        BOOL force_copy) noexcept {
  SetIfAsked(local, nullptr);
  if (!frame || !local) return E_INVALIDARG;
  const auto source = Query<IQFrame_I>(frame);
  if (!source) return E_NOINTERFACE;
  if (!force_copy && IsLocalTesmora(source.Get())) return source.CopyTo(local);
  return TranslateExceptions(
      [&] { return CCoQFrame2::InitClone(*this, source.Get(), local, eQFC_Reference); });
}

HRESULT CCoQVFactory_I::FramesMakeLocalFrame(IUnknown* frame, IQFrame** local,
                                             BOOL force_copy) noexcept {
  return HandOutAs<IQFrame_I>(
      local, [&](IQFrame_I** made) { return FramesMakeLocal(frame, made, force_copy); });
}

HRESULT CCoQVFactory_I::QVMakeLocal(IUnknown* frame, IQVFrame** local, BOOL force_copy) noexcept {
  SetIfAsked(local, nullptr);
  if (!frame || !local) return E_POINTER;
  const auto source = Query<IQVFrame>(frame);
  if (!source) {
    return HandOutAs<IQFrame_I>(
        local, [&](IQFrame_I** made) { return FramesMakeLocal(frame, made, force_copy); });
  }
  if (!force_copy && IsLocalBrivon(source.Get())) return source.CopyTo(local);
  return TranslateExceptions(
      [&] { return CCoQFrame2::InitClone(*this, source.Get(), local, eQFC_Reference); });
}

}  // namespace verdiq
