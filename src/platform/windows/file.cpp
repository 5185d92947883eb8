#include "platform/file.h"

#include <algorithm>

#include "platform/file_replacement.h"
#include "platform/windows/wide_text.h"

namespace verdiq {
namespace {

HRESULT ResultOf(BOOL succeeded) noexcept { return succeeded ? S_OK : LastErrorResult(); }

DWORD ChunkOf(size_t size) noexcept { return static_cast<DWORD>(std::min<size_t>(size, 1 << 30)); }

OVERLAPPED At(uint64_t offset) noexcept {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

}  // namespace

HRESULT File::Open(std::u16string_view path, Mode mode) {
  const DWORD access = mode == Mode::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD creation = mode == Mode::kCreateNew ? CREATE_NEW : OPEN_EXISTING;
  const std::wstring name = ToWide(path);
  HandleHolder handle(CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
  RETURN_IF_FAILED(ResultOf(handle.IsValid()));
  handle_ = std::move(handle);
  return S_OK;
}

HRESULT File::GetSize(uint64_t* size) const noexcept {
  LARGE_INTEGER bytes{};
  RETURN_IF_FAILED(ResultOf(GetFileSizeEx(handle_.Get(), &bytes)));
  *size = static_cast<uint64_t>(bytes.QuadPart);
  return S_OK;
}

HRESULT File::ReadSome(uint64_t offset, std::span<uint8_t> bytes, size_t* read) const noexcept {
  OVERLAPPED position = At(offset);
  DWORD count = 0;
  RETURN_IF_FAILED(
      ResultOf(ReadFile(handle_.Get(), bytes.data(), ChunkOf(bytes.size()), &count, &position)));
  *read = count;
  return S_OK;
}

HRESULT File::WriteSome(uint64_t offset, ByteSpan bytes, size_t* written) noexcept {
  OVERLAPPED position = At(offset);
  DWORD count = 0;
  RETURN_IF_FAILED(
      ResultOf(WriteFile(handle_.Get(), bytes.data(), ChunkOf(bytes.size()), &count, &position)));
  *written = count;
  return S_OK;
}

HRESULT File::Truncate(uint64_t size) noexcept {
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  return ResultOf(SetFilePointerEx(handle_.Get(), end, nullptr, FILE_BEGIN) &&
                  SetEndOfFile(handle_.Get()));
}

HRESULT File::Flush() noexcept { return ResultOf(FlushFileBuffers(handle_.Get())); }

bool FileExists(std::u16string_view path) {
  return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

HRESULT FindFileToReplace(std::u16string_view path, std::u16string* target) {
  *target = path;
  const std::wstring name = ToWide(path);
  const HandleHolder old(CreateFileW(name.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!old.IsValid()) return GetLastError() == ERROR_FILE_NOT_FOUND ? S_OK : LastErrorResult();
  return GetFileType(old.Get()) == FILE_TYPE_DISK ? S_OK : S_FALSE;
}

// The draft has inherited its permissions from the folder, as a file saved anew would.
HRESULT MoveIntoPlace(std::u16string_view draft, std::u16string_view target) {
  const std::wstring from = ToWide(draft);
  const std::wstring to = ToWide(target);
  return ResultOf(MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
}

void RemoveFile(std::u16string_view path) { DeleteFileW(ToWide(path).c_str()); }

}  // namespace verdiq
