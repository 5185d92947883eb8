#include "foundation/prop_value.h"

#include "foundation/colors.h"
#include "foundation/numbers.h"
#include "platform/guid_text.h"

namespace verdiq {
namespace {

using Text = std::u16string_view;

struct TextForm {
  std::u16string operator()(const std::u16string& text) const { return text; }
  std::u16string operator()(bool value) const { return value ? u"true" : u"false"; }
  std::u16string operator()(int32_t value) const { return FormatDecimal(value); }
  std::u16string operator()(uint32_t value) const { return u"0x" + FormatHex(value, 8); }
  std::u16string operator()(int64_t value) const { return FormatDecimal(value); }
  std::u16string operator()(uint64_t value) const { return u"0x" + FormatHex(value, 16); }
  std::u16string operator()(const SizeWithUnit& value) const { return FormatSizeUnit(value); }
  std::u16string operator()(double value) const { return FormatDouble(value); }
  std::u16string operator()(const GUID& value) const { return GuidToText(value); }
  std::u16string operator()(PixelFormatValue value) const {
    return PixelFormatToName(static_cast<uint32_t>(value));
  }
  std::u16string operator()(ColorValue value) const {
    return ColorToText(static_cast<uint32_t>(value));
  }
  std::u16string operator()(const DateTime& value) const { return FormatDateTime(value); }
};

}  // namespace

template <typename Kind, typename Parser>
Kind PropValue::ConvertTo(Parser parse) const {
  const Kind* same_kind = std::get_if<Kind>(&value_);
  return same_kind ? *same_kind : static_cast<Kind>(parse(GetText()));
}

std::u16string PropValue::GetText() const { return std::visit(TextForm{}, value_); }

bool PropValue::AsBool() const { return ConvertTo<bool>(ParseBool); }

int32_t PropValue::AsInt() const {
  return ConvertTo<int32_t>([](Text text) { return ScanInt32(text, Radix::kDecimal).value; });
}

uint32_t PropValue::AsUInt() const {
  return ConvertTo<uint32_t>([](Text text) { return ScanInt64(text, Radix::kByPrefix).value; });
}

int64_t PropValue::AsInt64() const {
  return ConvertTo<int64_t>([](Text text) { return ScanInt64(text, Radix::kByPrefix).value; });
}

uint64_t PropValue::AsUInt64() const {
  return ConvertTo<uint64_t>([](Text text) { return ScanUInt64(text, Radix::kByPrefix).value; });
}

SizeWithUnit PropValue::AsSize() const { return ConvertTo<SizeWithUnit>(ParseSizeUnit); }

double PropValue::AsDouble() const { return ConvertTo<double>(ParseDouble); }

GUID PropValue::AsGuid() const { return ConvertTo<GUID>(ParseGuid); }

uint32_t PropValue::AsPixelFormat() const {
  return static_cast<uint32_t>(ConvertTo<PixelFormatValue>(PixelFormatFromName));
}

uint32_t PropValue::AsColor() const {
  return static_cast<uint32_t>(ConvertTo<ColorValue>([](Text text) { return ParseColor(text); }));
}

DateTime PropValue::AsDateTime() const { return ConvertTo<DateTime>(ParseDateTime); }

}  // namespace verdiq
