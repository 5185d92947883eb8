// A std::variant that is sound to copy when memory runs out.
#pragma once

#include <variant>

namespace verdiq {

// When the copy of a string throws, the copy constructor of libstdc++ 12 goes on to destroy an
// alternative that it never made, and jumps to a wild address. Its assignment has no such fault.
template <class... Alternatives>
struct Variant : std::variant<Alternatives...> {
  using Base = std::variant<Alternatives...>;
  using Base::Base;

  Variant() = default;
  Variant(const Variant& other) : Base() { *this = other; }
  Variant(Variant&&) noexcept = default;
  Variant& operator=(const Variant&) = default;
  Variant& operator=(Variant&&) noexcept = default;
};

}  // namespace verdiq
