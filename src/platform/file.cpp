#include "platform/file.h"

#include <atomic>

#include "platform/file_replacement.h"
#include "platform/process.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

HRESULT WritePieces(File& file, std::initializer_list<ByteSpan> pieces) noexcept {
  uint64_t offset = 0;
  for (const ByteSpan piece : pieces) {
    RETURN_IF_FAILED(file.WriteAt(offset, piece));
    offset += piece.size();
  }
  return S_OK;
}

HRESULT CreateDraft(const std::u16string& target, File* file, std::u16string* path) {
  static std::atomic<uint32_t> next_number = 0;
  HRESULT result = kAlreadyExists;
  while (result == kAlreadyExists) {
    const std::string tag =
        '.' + std::to_string(CurrentProcessId()) + '-' + std::to_string(next_number++);
    *path = (target + Utf8ToUtf16(tag)).append(kDraftSuffix);
    result = file->Open(*path, File::Mode::kCreateNew);
  }
  return result;
}

}  // namespace

HRESULT File::ReadAt(uint64_t offset, std::span<uint8_t> bytes) const noexcept {
  for (size_t done = 0, read = 0; done < bytes.size(); done += read) {
    RETURN_IF_FAILED(ReadSome(offset + done, bytes.subspan(done), &read));
    if (read == 0) return kEndOfData;
  }
  return S_OK;
}

HRESULT File::WriteAt(uint64_t offset, ByteSpan bytes) noexcept {
  for (size_t done = 0, written = 0; done < bytes.size(); done += written) {
    RETURN_IF_FAILED(WriteSome(offset + done, bytes.subspan(done), &written));
    if (written == 0) return E_FAIL;
  }
  return S_OK;
}

HRESULT ReadWholeFile(std::u16string_view path, std::vector<uint8_t>* bytes, uint64_t limit) {
  File file;
  RETURN_IF_FAILED(file.Open(path, File::Mode::kRead));
  uint64_t size = 0;
  RETURN_IF_FAILED(file.GetSize(&size));
  if (size > limit) return kFileTooLarge;
  bytes->resize(size);
  return file.ReadAt(0, *bytes);
}

HRESULT WriteWholeFile(std::u16string_view path, std::initializer_list<ByteSpan> pieces) {
  if (path.empty()) return kPathNotFound;
  std::u16string target;
  const HRESULT found = FindFileToReplace(path, &target);
  RETURN_IF_FAILED(found);
  File file;
  if (found == S_FALSE) {
    RETURN_IF_FAILED(file.Open(target, File::Mode::kUpdate));
    return WritePieces(file, pieces);
  }

  std::u16string draft;
  RETURN_IF_FAILED(CreateDraft(target, &file, &draft));
  const HRESULT result = TranslateExceptions([&] {
    RETURN_IF_FAILED(WritePieces(file, pieces));
    RETURN_IF_FAILED(file.Flush());
    RETURN_IF_FAILED(file.Close());
    return MoveIntoPlace(draft, target);
  });
  if (FAILED(result)) {
    file.Close();
    RemoveFile(draft);
  }
  return result;
}

}  // namespace verdiq
