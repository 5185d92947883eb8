#include "frames/frame.h"

namespace verdiq {

HRESULT CCoQFrame2::QVAudioChannelsGet(int32_t, BOOL, int32_t*, int64_t*) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVAudioChannelsCommit() noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::QVAudioMix(int32_t*, IQVFrame*, int32_t*, int32_t, double, double,
                               BOOL) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVAudioGain(IQVFrame*, double, double, BOOL, BSTR) noexcept {
  return E_NOTIMPL;
}

HRESULT CCoQFrame2::QVAudioCopyTo(BSTR, IQVFrame*) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::QVAudioLevels(BSTR, double, double) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::QVAudioSaveToFile(BSTR, BOOL) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::QVAudioLoadFromFile(BSTR, int64_t, int32_t) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::FrameAudioSaveToFile(BSTR, BOOL) noexcept { return E_NOTIMPL; }

HRESULT CCoQFrame2::FrameAudioLoadFile(BSTR, int64_t, int32_t) noexcept { return E_NOTIMPL; }

}  // namespace verdiq
