#include "platform/windows/tiff_samples.h"

#include <optional>
#include <string_view>

namespace verdiq {
namespace {

using namespace std::string_view_literals;

// A big-endian number of `bytes` bytes at `at`; none when it reaches beyond the file.
std::optional<uint32_t> BigEndianAt(std::span<const uint8_t> file, uint64_t at, int bytes) {
  if (at > file.size() || file.size() - at < static_cast<uint64_t>(bytes)) return std::nullopt;
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | file[at + i];
  return value;
}

// The first value of a directory entry whose values are 16-bit: up to two of them lie in the entry,
// more where it points.
std::optional<uint32_t> FirstShort(std::span<const uint8_t> file, uint64_t entry) {
  constexpr uint32_t kShortType = 3;
  constexpr int kCountAt = 4;
  constexpr int kValuesAt = 8;
  constexpr uint32_t kShortsInEntry = 2;
  const std::optional<uint32_t> type = BigEndianAt(file, entry + 2, 2);
  const std::optional<uint32_t> count = BigEndianAt(file, entry + kCountAt, 4);
  if (type != kShortType || !count || *count == 0) return std::nullopt;
  const std::optional<uint32_t> pointed = BigEndianAt(file, entry + kValuesAt, 4);
  if (*count > kShortsInEntry && !pointed) return std::nullopt;
  return BigEndianAt(file, *count > kShortsInEntry ? *pointed : entry + kValuesAt, 2);
}

}  // namespace

bool HasBigEndianDeepSamples(std::span<const uint8_t> file) {
  constexpr uint32_t kSampleBits = 258;
  constexpr uint32_t kDeepBits = 16;
  constexpr int kEntryBytes = 12;
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  if (!text.starts_with("MM\0*"sv)) return false;  // Classic TIFF, big-endian.

  const std::optional<uint32_t> directory = BigEndianAt(file, 4, 4);
  const std::optional<uint32_t> entries =
      directory ? BigEndianAt(file, *directory, 2) : std::nullopt;
  for (uint32_t i = 0; entries && i < *entries; ++i) {
    const uint64_t entry = *directory + 2 + uint64_t{kEntryBytes} * i;
    if (BigEndianAt(file, entry, 2) == kSampleBits) return FirstShort(file, entry) == kDeepBits;
  }
  return false;
}

}  // namespace verdiq
