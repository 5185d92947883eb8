/*
 * Converts data items between a name-keyed collection and a flat blob of records, each a header
 * followed by its payload. Packing turns names into FourCCs and unpacking turns them back, so the
 * two name functions decide which names survive the trip.
 */
#include "frames/attachments.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "foundation/numbers.h"
#include "platform/unicode.h"

namespace verdiq {
namespace {

using Characters = std::array<char, 4>;

// Copied to and from the blob byte for byte, so the order and width of these fields are the format
// itself.
struct RecordHeader {
  uint32_t fourcc;
  uint32_t size;
};

bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }

// The digits must not be empty. FourCCOfName ensures this by coming here only with names of more
// than four characters.
uint32_t ReadHex(std::u16string_view digits) {
  // The reader would also take white space and a sign.
  return HexDigitValue(digits.front()) < 0 ? 0 : ScanUInt32(digits, Radix::kHexadecimal).value;
}

}  // namespace

std::u16string NameOfFourCC(uint32_t fourcc) {
  // On a little-endian machine 0x34363248 gives "H264", while 1 has unprintable bytes and gives
  // "0x00000001".
  const auto characters = std::bit_cast<Characters>(fourcc);
  if (std::ranges::all_of(characters, IsPrintable)) return {characters.begin(), characters.end()};
  return std::u16string(u"0x").append(FormatHex(fourcc, 8));
}

uint32_t FourCCOfName(std::u16string_view name) {
  Characters characters = {};
  // Up to four characters are taken literally, so "0x12" is four characters and not a number.
  if (name.size() > characters.size()) {
    if (name.starts_with(u"0x")) return ReadHex(name.substr(2));
    if (name.starts_with(u'#') || name.starts_with(u'{')) return ReadHex(name.substr(1));
  }
  // Shorter names are filled up with zero bytes: "ab" gives 0x00006261, which NameOfFourCC shows
  // as a number. The copy is limited because a character may convert to more than one byte.
  Utf16ToAnsi(name.substr(0, characters.size())).copy(characters.data(), characters.size());
  return std::bit_cast<uint32_t>(characters);
}

Bytes PackDataItems(const DataItems& items) {
  size_t size = 0;
  for (const auto& [name, item] : items) size += sizeof(RecordHeader) + item.payload.size();
  Bytes blob;
  blob.reserve(size);
  for (const auto& [name, item] : items) {
    AppendRaw(blob, RecordHeader{FourCCOfName(name), static_cast<uint32_t>(item.payload.size())});
    blob.insert(blob.end(), item.payload.begin(), item.payload.end());
  }
  return blob;
}

DataItems UnpackDataItems(std::span<const uint8_t> blob) {
  DataItems items;
  while (blob.size() >= sizeof(RecordHeader)) {
    RecordHeader header;
    // Copied out because a record can start at any offset, aligned or not.
    std::memcpy(&header, blob.data(), sizeof header);
    blob = blob.subspan(sizeof header);
    const size_t payload_size = DataItem::PayloadSizeFor(header.size);
    // Tested before the payload is touched. Items read so far are kept.
    if (payload_size > blob.size()) break;
    if (header.fourcc != 0) {
      items.AddIfAbsent(NameOfFourCC(header.fourcc), {static_cast<int32_t>(header.size),
                                                      {blob.data(), blob.data() + payload_size}});
    }
    blob = blob.subspan(header.size);
  }
  return items;
}

}  // namespace verdiq
