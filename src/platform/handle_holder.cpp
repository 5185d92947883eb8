#include "platform/handle_holder.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace verdiq {

HRESULT HandleHolder::Close() noexcept {
  if (!IsValid()) return S_OK;
  const NativeHandle handle = std::exchange(handle_, kNoHandle);
#ifdef _WIN32
  return CloseHandle(handle) ? S_OK : LastErrorResult();
#else
  return close(handle) == 0 ? S_OK : LastErrorResult();
#endif
}

HRESULT HandleHolder::Attach(NativeHandle handle) noexcept {
  if (Equals(handle)) return IsValid() ? E_INVALIDARG : S_OK;
  *this = HandleHolder(handle);
  return S_OK;
}

}  // namespace verdiq
