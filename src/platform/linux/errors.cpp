/*
 * Turns the errno of a failed system call into an HRESULT, so it must run before another call can
 * overwrite errno. Several causes share one result, such as EACCES and EROFS, so the cause cannot
 * be recovered from it. Unlisted errors become E_FAIL, and an errno of 0 gives the caller's own
 * choice.
 */
#include <cerrno>

#include "platform/result.h"

namespace verdiq {

HRESULT LastErrorResult(HRESULT when_none) noexcept {
  constexpr HRESULT kTooManyOpenFiles = SystemResult(4);
  constexpr HRESULT kInvalidHandle = SystemResult(6);
  constexpr HRESULT kNameTooLong = SystemResult(206);
  constexpr HRESULT kDeviceError = SystemResult(1117);

  switch (errno) {
    case 0:
      return when_none;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EFAULT:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
    case EAGAIN:
      return E_OUTOFMEMORY;
    case EINVAL:
      return E_INVALIDARG;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EEXIST:
      return kAlreadyExists;
    case ENAMETOOLONG:
      return kNameTooLong;
    case EFBIG:
      return kFileTooLarge;
    case EIO:
      return kDeviceError;
    default:
      return E_FAIL;
  }
}

}  // namespace verdiq
