#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/file_replacement.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

HRESULT ResultOf(int status) noexcept { return status == 0 ? S_OK : LastErrorResult(); }

HRESULT CountOf(ssize_t moved, size_t* count) noexcept {
  if (moved < 0) return LastErrorResult();
  *count = static_cast<size_t>(moved);
  return S_OK;
}

}  // namespace

HRESULT File::Open(std::u16string_view path, Mode mode) {
  const int access = mode == Mode::kRead     ? O_RDONLY
                     : mode == Mode::kUpdate ? O_RDWR
                                             : O_RDWR | O_CREAT | O_EXCL;
  // Without O_NONBLOCK a named pipe would hold the call until someone opens its other end.
  HandleHolder handle(
      open(Utf16ToUtf8(path).c_str(), access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
  if (!handle.IsValid()) {
    return mode == Mode::kCreateNew && errno == ENOENT ? kPathNotFound : LastErrorResult();
  }
  struct stat status {};
  RETURN_IF_FAILED(ResultOf(fstat(handle.Get(), &status)));
  if (S_ISDIR(status.st_mode)) return kAccessDenied;
  // A file system without locks answers with another error, and must stay writable.
  if (mode != Mode::kRead && S_ISREG(status.st_mode) &&
      flock(handle.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    return kSharingViolation;
  }
  handle_ = std::move(handle);
  return S_OK;
}

HRESULT File::GetSize(uint64_t* size) const noexcept {
  struct stat status {};
  RETURN_IF_FAILED(ResultOf(fstat(handle_.Get(), &status)));
  *size = static_cast<uint64_t>(status.st_size);
  return S_OK;
}

HRESULT File::ReadSome(uint64_t offset, std::span<uint8_t> bytes, size_t* read) const noexcept {
  const auto at = static_cast<off_t>(offset);
  return CountOf(TEMP_FAILURE_RETRY(pread(handle_.Get(), bytes.data(), bytes.size(), at)), read);
}

HRESULT File::WriteSome(uint64_t offset, ByteSpan bytes, size_t* written) noexcept {
  // A write that starts beyond the process's limit would raise a signal that kills it.
  if (rlimit limit{}; getrlimit(RLIMIT_FSIZE, &limit) == 0 && offset >= limit.rlim_cur) {
    return kFileTooLarge;
  }
  const auto at = static_cast<off_t>(offset);
  return CountOf(TEMP_FAILURE_RETRY(pwrite(handle_.Get(), bytes.data(), bytes.size(), at)),
                 written);
}

HRESULT File::Truncate(uint64_t size) noexcept {
  return ResultOf(ftruncate(handle_.Get(), static_cast<off_t>(size)));
}

HRESULT File::Flush() noexcept { return ResultOf(fdatasync(handle_.Get())); }

bool FileExists(std::u16string_view path) { return access(Utf16ToUtf8(path).c_str(), F_OK) == 0; }

HRESULT FindFileToReplace(std::u16string_view path, std::u16string* target) {
  *target = path;
  const std::string name = Utf16ToUtf8(path);
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) return errno == ENOENT ? S_OK : LastErrorResult();
  if (!S_ISREG(status.st_mode)) return S_FALSE;
  // A rename asks only the folder, and would replace a file that is protected against writing.
  RETURN_IF_FAILED(ResultOf(faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS)));
  // A symbolic link stays a link.
  if (std::filesystem::is_symlink(name)) {
    *target = Utf8ToUtf16(std::filesystem::canonical(name).native());
  }
  return S_OK;
}

HRESULT MoveIntoPlace(std::u16string_view draft, std::u16string_view target) {
  const std::string from = Utf16ToUtf8(draft);
  const std::string to = Utf16ToUtf8(target);
  // Some file systems have no permissions to set; the content matters more.
  if (struct stat old{}; stat(to.c_str(), &old) == 0) chmod(from.c_str(), old.st_mode & 0777);
  return ResultOf(std::rename(from.c_str(), to.c_str()));
}

void RemoveFile(std::u16string_view path) { unlink(Utf16ToUtf8(path).c_str()); }

}  // namespace verdiq
