#include "platform/result.h"

namespace verdiq {

HRESULT LastErrorResult(HRESULT when_none) noexcept {
  const DWORD error = GetLastError();
  return error ? HRESULT_FROM_WIN32(error) : when_none;
}

}  // namespace verdiq
