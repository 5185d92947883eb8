// An owning BSTR, and the way between a BSTR and the standard library's UTF-16 strings.
#pragma once

#include <new>
#include <string_view>
#include <utility>

#include "verdiq/com.h"

namespace verdiq {

// The text of an argument, up to its first zero. The length prefix is not read, so a plain
// zero-terminated text serves as well as a BSTR. Null is empty.
inline std::u16string_view TextOf(const OLECHAR* text) noexcept {
  return text ? std::u16string_view(reinterpret_cast<const char16_t*>(text))
              : std::u16string_view();
}

class Bstr {
 public:
  Bstr() = default;
  // Never null, also for an empty text. Throws std::bad_alloc.
  explicit Bstr(std::u16string_view text) {
    constexpr size_t kMaxLength = 0x3FFFFFF0;
    if (text.size() <= kMaxLength) {
      text_ = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                static_cast<uint32_t>(text.size()));
    }
    if (!text_) throw std::bad_alloc();
  }
  Bstr(const Bstr& other) : Bstr(other.text_ ? Bstr(other.View()) : Bstr()) {}
  Bstr(Bstr&& other) noexcept : text_(other.Detach()) {}
  Bstr& operator=(Bstr other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~Bstr() { SysFreeString(text_); }

  // Lets a temporary be an argument: `props->PropsSet(Bstr(u"a"), Bstr(u"1"))`.
  operator BSTR() const noexcept { return text_; }
  BSTR Get() const noexcept { return text_; }
  std::u16string_view View() const noexcept {
    return {reinterpret_cast<const char16_t*>(text_), SysStringLen(text_)};
  }

  // Empties the string and lends it as an out argument.
  BSTR* Put() noexcept {
    SysFreeString(Detach());
    return &text_;
  }
  [[nodiscard]] BSTR Detach() noexcept { return std::exchange(text_, nullptr); }

 private:
  BSTR text_ = nullptr;
};

// Hands out a copy of `text` through an optional out argument. Throws std::bad_alloc.
inline void CopyTextTo(std::u16string_view text, BSTR* out) {
  if (out) *out = Bstr(text).Detach();
}

}  // namespace verdiq
