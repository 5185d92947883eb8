#include "platform/activation_context.h"

#include <windows.h>

#include <string>

#include "verdiq/results.h"

namespace verdiq {
namespace {

std::wstring ManifestOfExecutable() {
  constexpr DWORD kLongestPath = 2080;
  wchar_t path[kLongestPath];
  return std::wstring(path, GetModuleFileNameW(nullptr, path, kLongestPath)) + L".manifest";
}

}  // namespace

ActCtxScope::~ActCtxScope() {
  if (!context_) return;
  DeactivateActCtx(0, cookie_);
  ReleaseActCtx(context_);
}

HRESULT ActCtxScope::Activate(const char16_t* manifest_path) {
  if (context_) return S_FALSE;
  const std::wstring path =
      manifest_path ? reinterpret_cast<const wchar_t*>(manifest_path) : ManifestOfExecutable();
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return kFileNotFound;

  ACTCTXW request = {};
  request.cbSize = sizeof request;
  request.lpSource = path.c_str();
  const HANDLE context = CreateActCtxW(&request);
  if (context == INVALID_HANDLE_VALUE) return E_INVALIDARG;
  if (ActivateActCtx(context, &cookie_)) {
    context_ = context;
  } else {
    ReleaseActCtx(context);
  }
  return S_OK;
}

}  // namespace verdiq
