// Strings and task memory.
#include <cstdlib>
#include <cstring>
#include <string>

#include "verdiq/com.h"

namespace {

// The byte count lies in the last four of these bytes; eight keep the text aligned.
constexpr size_t kPrefixSize = 8;
// Counted in characters. At two bytes each this makes 0xFFFFFFE0 bytes, which still fits the
// 32-bit count.
constexpr uint32_t kLongestString = 0x7FFFFFF0;

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
  if (length > kLongestString) return nullptr;
  const uint32_t bytes = length * sizeof(OLECHAR);
  // Zeroed memory supplies the terminator, and the whole text when none is given. Three characters
  // take 8 + 6 + 2 = 16 bytes, with the count at offset 4 and the text at 8.
  auto* block = static_cast<char*>(std::calloc(kPrefixSize + bytes + sizeof(OLECHAR), 1));
  if (!block) return nullptr;
  std::memcpy(block + kPrefixSize - sizeof bytes, &bytes, sizeof bytes);
  if (text) std::memcpy(block + kPrefixSize, text, bytes);
  return reinterpret_cast<BSTR>(block + kPrefixSize);
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  const size_t length = std::char_traits<OLECHAR>::length(text);
  // Checked before the cast, which would cut a longer length down to its low 32 bits.
  return length > kLongestString ? nullptr : SysAllocStringLen(text, static_cast<uint32_t>(length));
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<char*>(text) - kPrefixSize);
}

uint32_t SysStringByteLen(BSTR text) {
  uint32_t bytes = 0;
  // The length comes from the prefix, so zeros inside the text count, and the pointer must come
  // from SysAllocStringLen.
  if (text) std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof bytes, sizeof bytes);
  return bytes;
}

uint32_t SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

void* CoTaskMemAlloc(size_t size) { return std::malloc(size); }
void CoTaskMemFree(void* memory) { std::free(memory); }
