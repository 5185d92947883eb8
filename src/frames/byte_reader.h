// Reads numbers from the bytes of a file that cannot be trusted.
#pragma once

#include <cstdint>
#include <span>

namespace verdiq {

// Reading past the end gives zeros and is remembered, so a parser checks `ok()` once for a whole
// header.
class ByteReader {
 public:
  enum class Order { kLittleEndian, kBigEndian };

  explicit ByteReader(std::span<const uint8_t> bytes, Order order = Order::kLittleEndian)
      : bytes_(bytes), order_(order) {}

  bool ok() const { return ok_; }
  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }

  void Seek(uint64_t position) {
    position_ = 0;
    Take(position);
  }

  // Empty when there are fewer bytes left.
  std::span<const uint8_t> Take(uint64_t count) {
    if (count > remaining()) {
      ok_ = false;
      position_ = bytes_.size();
      return {};
    }
    position_ += count;
    return bytes_.subspan(position_ - count, count);
  }

  uint64_t Number(int size) {
    uint64_t value = 0;
    int shift = 0;
    for (const uint64_t byte : Take(size)) {
      value = order_ == Order::kBigEndian ? value << 8 | byte : value | byte << shift;
      shift += 8;
    }
    return value;
  }

  uint8_t U8() { return static_cast<uint8_t>(Number(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Number(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Number(4)); }

 private:
  std::span<const uint8_t> bytes_;
  Order order_;
  size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace verdiq
