// What a frame carries by name: data items, strings and objects.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/named_value_array.h"
#include "frames/caller_bytes.h"
#include "verdiq/com_ptr.h"

namespace verdiq {

// An item of size 0 is not empty: its payload is a 64-bit value.
struct DataItem {
  static size_t PayloadSizeFor(size_t size) { return size == 0 ? sizeof(int64_t) : size; }

  // The part of the payload that counts as the item's bytes.
  std::span<const uint8_t> bytes() const { return {payload.data(), static_cast<size_t>(size)}; }

  int32_t size = 0;
  Bytes payload;
};

using DataItems = NamedValueArray<DataItem>;

struct Attachments {
  DataItems data;
  NamedValueArray<std::u16string> strings;
  NamedValueArray<ComPtr<IUnknown>> objects;
};

// IQFrame knows an item by a FourCC, IQVFrame by a name: the four characters, lowest byte first,
// where they are printable, else "0x" and eight hexadecimal digits.
std::u16string NameOfFourCC(uint32_t fourcc);
// A long name that is no number ("0x…", "#…" or "{…") gives its first four bytes.
uint32_t FourCCOfName(std::u16string_view name);

// The packed blob: for each item its FourCC, the size of its payload, and the payload.
Bytes PackDataItems(const DataItems& items);
// Passes over a record with FourCC 0, and ends at one that claims more bytes than are left.
DataItems UnpackDataItems(std::span<const uint8_t> blob);

}  // namespace verdiq
