// A fuzzer's input as a supply of arguments. Texts are lines from its front and numbers come from
// its back, so a text that grows or shrinks leaves the numbers as they were. An input that is used
// up gives zeros and empty texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "verdiq/bstr.h"

namespace verdiq::fuzz {

// One UTF-16 unit for each byte, but 0xFF and the two bytes after it spell any unit.
std::u16string Widen(ByteSpan bytes);

class Input {
 public:
  explicit Input(ByteSpan bytes) : left_(bytes) {}

  bool IsUsedUp() const { return left_.empty(); }

  uint8_t Byte();
  bool Bool() { return Byte() & 1; }
  // True for one value in eight, and never once the input is used up.
  bool Rarely() { return Byte() % 8 == 7; }
  // From 0 to `count` - 1, which is at most 255.
  int Below(size_t count) { return static_cast<int>(Byte() % count); }

  template <class T, size_t kCount>
  T OneOf(const T (&choices)[kCount]) {
    return choices[Below(kCount)];
  }

  // Mostly small, often at the edge of a type's range, but any value can come.
  int32_t Int();
  double Real();

  // A record with any bytes in it.
  template <class T>
  T Raw() {
    T value;
    for (uint8_t& byte : std::span(reinterpret_cast<uint8_t*>(&value), sizeof value)) byte = Byte();
    return value;
  }

  // Any number of bytes for a few of the input: a repeated pattern, part of it covered with noise.
  std::vector<uint8_t> Pattern(size_t size);

  // The next line; null for an empty one.
  Bstr Text();
  // A props text of some of these settings, and then the next line. Each "#" becomes a number.
  Bstr Props(std::span<const std::u16string_view> settings);
  // All before the next zero byte.
  Bstr Document();
  ByteSpan Rest();

 private:
  Bstr TextUntil(uint8_t end_mark);

  ByteSpan left_;
};

}  // namespace verdiq::fuzz
