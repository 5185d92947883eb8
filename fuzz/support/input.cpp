/*
 * Decodes a fuzzer's bytes into numbers, texts and patterns. Byte takes from the back and
 * TextUntil from the front, and both shrink the one span left_ until they meet. What a byte means
 * therefore hangs on the order of calls, and numbers must be drawn before Rest, which leaves
 * nothing behind.
 */
#include "support/input.h"

#include <algorithm>
#include <limits>
#include <random>
#include <utility>

#include "foundation/numbers.h"

namespace verdiq::fuzz {
namespace {

// What the first byte of a number says: below each of these, it is of that kind. The rest are raw.
constexpr int kSmall = 0xA0;
constexpr int kSmallNegative = 0xC0;
constexpr int kEdge = 0xF0;

// The 48 kinds from 0xC0 to 0xEF pick by remainder, so every entry can come: 0xC0 is 192, and 192
// % 15 = 12 gives 256.
constexpr int32_t kIntEdges[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, 1 << 30,
                                 1 << 29,   1 << 24,       65536,     65535,         32768,
                                 -32768,    4096,          256,       255,           -256};

using Limits = std::numeric_limits<double>;
// The two values near 2^31 are the first whole numbers outside int32_t on either side.
constexpr double kRealEdges[] = {Limits::quiet_NaN(),
                                 Limits::infinity(),
                                 -Limits::infinity(),
                                 Limits::max(),
                                 Limits::lowest(),
                                 Limits::denorm_min(),
                                 2147483648.0,
                                 -2147483649.0,
                                 1e-9,
                                 1e18,
                                 25,
                                 59.94,
                                 300,
                                 -300};

}  // namespace

std::u16string Widen(ByteSpan bytes) {
  std::u16string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The bytes FF 26 3A give the one unit 263A. An FF with fewer than two bytes after it stays
    // the unit 00FF.
    const bool spelled = bytes[i] == 0xFF && i + 2 < bytes.size();
    text += static_cast<char16_t>(spelled ? bytes[i + 1] << 8 | bytes[i + 2] : bytes[i]);
    if (spelled) i += 2;
  }
  return text;
}

uint8_t Input::Byte() {
  if (left_.empty()) return 0;
  const uint8_t last = left_.back();
  left_ = left_.first(left_.size() - 1);
  return last;
}

int32_t Input::Int() {
  const int kind = Byte();
  // Kinds up to 0x9F give 0 to 79, the next 32 give -32 to -1, and from 0xF0 on four more bytes
  // are drawn.
  if (kind < kSmall) return kind / 2;
  if (kind < kSmallNegative) return kind - kSmallNegative;
  return kind < kEdge ? kIntEdges[kind % std::size(kIntEdges)] : Raw<int32_t>();
}

double Input::Real() {
  const int kind = Byte();
  // Steps of 1/64 from 0 to about 2.48, so 64 gives exactly 1. The negative ones go from -8 to
  // -0.25 in quarters.
  if (kind < kSmall) return kind / 64.0;
  if (kind < kSmallNegative) return (kind - kSmallNegative) / 4.0;
  return kind < kEdge ? kRealEdges[kind % std::size(kRealEdges)] : Raw<double>();
}

std::vector<uint8_t> Input::Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  const size_t period = OneOf<size_t>({1, 2, 3, 4, 8, 12});
  // Draws a byte for each place in the period even where size is smaller, so the numbers after it
  // do not shift with the size.
  for (size_t i = 0; i < period; ++i) {
    const uint8_t value = Byte();
    for (size_t at = i; at < size; at += period) bytes[at] = value;
  }
  const uint8_t share = Byte();
  std::minstd_rand noise(share);
  // A share of 255 covers everything and 0 nothing. The noise is seeded from the input, so the
  // same input gives the same bytes again.
  std::generate_n(bytes.begin(), size * share / 255, [&] { return noise() >> 8; });
  return bytes;
}

Bstr Input::Text() { return TextUntil('\n'); }

Bstr Input::Props(std::span<const std::u16string_view> settings) {
  std::u16string text;
  for (int left = Below(4); left > 0; --left) {
    for (const char16_t unit : settings[Below(settings.size())]) {
      // "crop=#" with a kind byte of 10 becomes "crop=5".
      text += unit == u'#' ? FormatDecimal(Int()) : std::u16string(1, unit);
    }
    text += u' ';
  }
  return Bstr(text.append(Text().View()));
}

Bstr Input::Document() { return TextUntil(0); }

ByteSpan Input::Rest() { return std::exchange(left_, {}); }

// Without its mark there is no text, or it would swallow all the numbers.
Bstr Input::TextUntil(uint8_t end_mark) {
  const auto end = std::find(left_.begin(), left_.end(), end_mark);
  if (end == left_.end()) return {};
  const ByteSpan text(left_.begin(), end);
  left_ = left_.subspan(text.size() + 1);
  // An empty line uses up its mark all the same, but gives null.
  return text.empty() ? Bstr() : Bstr(Widen(text));
}

}  // namespace verdiq::fuzz
