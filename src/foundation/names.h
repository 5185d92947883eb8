// Matching of names and option words without regard to letter case.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace verdiq {

// The position of `text` among `options`, compared in any case; -1 when it is none of them.
int FindStringIndex(std::u16string_view text, std::span<const std::u16string_view> options);

// The identity of a name in a NamedValueArray: Bob Jenkins' 64-bit mix over the low byte of each
// code unit, with letter case folded.
uint64_t NameHash64(std::u16string_view name);

}  // namespace verdiq
