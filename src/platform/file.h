// Files, by UTF-16 path, with the system's errors as result codes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle_holder.h"

namespace verdiq {

using ByteSpan = std::span<const uint8_t>;

// The bytes of a string, a vector or an array of plain values.
template <class Range>
ByteSpan BytesOf(const Range& range) noexcept {
  return {reinterpret_cast<const uint8_t*>(std::data(range)),
          std::size(range) * sizeof(*std::data(range))};
}

class File {
 public:
  enum class Mode {
    kRead,       // An existing file.
    kUpdate,     // An existing file, to read and write.
    kCreateNew,  // kAlreadyExists when there is one.
  };

  // A file has one writer at a time; a second gets kSharingViolation.
  HRESULT Open(std::u16string_view path, Mode mode);
  HRESULT GetSize(uint64_t* size) const noexcept;
  // Fills all of `bytes`; kEndOfData when the file ends first.
  HRESULT ReadAt(uint64_t offset, std::span<uint8_t> bytes) const noexcept;
  HRESULT WriteAt(uint64_t offset, ByteSpan bytes) noexcept;
  HRESULT Truncate(uint64_t size) noexcept;
  // Returns when what was written has reached the disk.
  HRESULT Flush() noexcept;
  HRESULT Close() noexcept { return handle_.Close(); }

 private:
  // One system call each, which may move fewer bytes than asked.
  HRESULT ReadSome(uint64_t offset, std::span<uint8_t> bytes, size_t* read) const noexcept;
  HRESULT WriteSome(uint64_t offset, ByteSpan bytes, size_t* written) noexcept;

  HandleHolder handle_;
};

// True for a folder too.
bool FileExists(std::u16string_view path);

// kFileTooLarge above `limit` bytes.
HRESULT ReadWholeFile(std::u16string_view path, std::vector<uint8_t>* bytes,
                      uint64_t limit = INT32_MAX);

// Makes `pieces`, in order, the file's content. They go to a draft beside it, which then takes its
// place: after a failure, and to any reader meanwhile, an old file is as it was.
HRESULT WriteWholeFile(std::u16string_view path, std::initializer_list<ByteSpan> pieces);

// How the name of such a draft ends.
inline constexpr std::u16string_view kDraftSuffix = u".draft";

}  // namespace verdiq
