// The value of a property: a text, or a typed value of one of eleven other kinds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/date_time.h"
#include "foundation/value_text.h"
#include "platform/variant.h"
#include "verdiq/com.h"

namespace verdiq {

// Kinds that share an integer type with another kind but have a text form of their own.
enum class PixelFormatValue : uint32_t {};
enum class ColorValue : uint32_t {};

// A value read as the kind it was set with comes back exactly; every other kind is read from its
// text form. Reading never fails and changes nothing, so readers need no lock against each other.
class PropValue {
 public:
  PropValue() = default;
  explicit PropValue(std::u16string_view text) : value_(std::u16string(text)) {}
  explicit PropValue(const char16_t* text) : value_(std::u16string(text)) {}
  explicit PropValue(bool value) : value_(value) {}
  explicit PropValue(int32_t value) : value_(value) {}
  explicit PropValue(uint32_t value) : value_(value) {}  // Written in hexadecimal.
  explicit PropValue(int64_t value) : value_(value) {}
  explicit PropValue(uint64_t value) : value_(value) {}  // Written in hexadecimal.
  explicit PropValue(const SizeWithUnit& value) : value_(value) {}
  explicit PropValue(double value) : value_(value) {}
  explicit PropValue(const GUID& value) : value_(value) {}
  explicit PropValue(PixelFormatValue value) : value_(value) {}
  explicit PropValue(ColorValue value) : value_(value) {}
  explicit PropValue(const DateTime& value) : value_(value) {}

  std::u16string GetText() const;
  bool AsBool() const;
  int32_t AsInt() const;  // Decimal only: "0x10" reads as 0.
  uint32_t AsUInt() const;
  int64_t AsInt64() const;
  uint64_t AsUInt64() const;
  SizeWithUnit AsSize() const;
  double AsDouble() const;
  GUID AsGuid() const;
  uint32_t AsPixelFormat() const;
  uint32_t AsColor() const;
  DateTime AsDateTime() const;

 private:
  template <typename Kind, typename Parser>
  Kind ConvertTo(Parser parse) const;

  Variant<std::u16string, bool, int32_t, uint32_t, int64_t, uint64_t, SizeWithUnit, double, GUID,
          PixelFormatValue, ColorValue, DateTime>
      value_;
};

}  // namespace verdiq
