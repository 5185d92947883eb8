// An identifier in the form that the registry shows.
#pragma once

#include <string>

#include "verdiq/com.h"

namespace verdiq {

// "{4F366000-473F-4AD5-A5C2-428FE0C8E03E}".
inline std::u16string GuidToText(const GUID& guid) {
  std::u16string text = u"{";
  const auto append_hex = [&](uint32_t value, int digits) {
    while (digits-- > 0) text += u"0123456789ABCDEF"[value >> 4 * digits & 15];
  };
  append_hex(guid.Data1, 8);
  for (const uint32_t word : {guid.Data2, guid.Data3}) {
    text += u'-';
    append_hex(word, 4);
  }
  for (int i = 0; i < 8; ++i) {
    if (i == 0 || i == 2) text += u'-';
    append_hex(guid.Data4[i], 2);
  }
  return text + u'}';
}

}  // namespace verdiq
