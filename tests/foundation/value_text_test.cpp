// The text forms of values.
#include "foundation/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "foundation/colors.h"
#include "foundation/numbers.h"
#include "foundation/prop_value.h"

namespace verdiq {
namespace {

template <typename T>
using Cases = std::vector<std::pair<std::u16string, T>>;

// T is named by the caller, while Reader may be a member function or a lambda, since std::invoke
// calls both in the same way. A failure prints the text of its case.
template <typename T, typename Reader>
void ExpectReads(Reader read, const Cases<T>& cases) {
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(std::invoke(read, PropValue(text)), expected) << testing::PrintToString(text);
  }
}

constexpr GUID kGuid = MakeGuid("4F366001-473F-4AD5-A5C2-428FE0C8E03E");

// The form tells the kind: signed integers are decimal, unsigned ones hexadecimal with 8 or 16
// digits. Pixels and points round halves away from zero, so 12.5 gives 13 and -2.5 gives -3.
// Doubles keep up to six decimals and lose trailing zeros, but one decimal stays, as in 100.0.
TEST(PropValue, WritesEachKindInItsOwnForm) {
  // A colour holds alpha in its top byte, then blue, green and red, while its text puts red first:
  // 0xFF123456 becomes #563412. Alpha follows in brackets unless it is 255. A pixel format spells
  // its name from the low byte up, and one without a name is written in hexadecimal. The third
  // member of the date does not show in the text.
  const Cases<PropValue> cases = {
      {u"true", PropValue(true)},
      {u"false", PropValue(false)},
      {u"-2147483648", PropValue(INT32_MIN)},
      {u"0x00000010", PropValue(16U)},
      {u"-9223372036854775808", PropValue(INT64_MIN)},
      {u"0x00000000000000AB", PropValue(uint64_t{0xAB})},
      {u"50.000%", PropValue(SizeWithUnit{50, SizeUnit::kPercent})},
      {u"13px", PropValue(SizeWithUnit{12.5, SizeUnit::kPixels})},
      {u"-3pt", PropValue(SizeWithUnit{-2.5, SizeUnit::kPoints})},
      {u"3.00", PropValue(SizeWithUnit{3})},
      {u"0.25", PropValue(0.25)},
      {u"100.0", PropValue(100.0)},
      {u"0.666667", PropValue(2.0 / 3)},
      {u"-0.05", PropValue(-0.05)},
      {u"{4F366001-473F-4AD5-A5C2-428FE0C8E03E}", PropValue(kGuid)},
      {u"YUY2", PropValue(PixelFormatValue{0x32595559})},
      {u"RGB32", PropValue(PixelFormatValue{0xE436EB7E})},
      {u"BI_RGB", PropValue(PixelFormatValue{0})},
      {u"0x12345678", PropValue(PixelFormatValue{0x12345678})},
      {u"Red(128)", PropValue(ColorValue{0x800000FF})},
      {u"Aqua", PropValue(ColorValue{0xFFFFFF00})},
      {u"#563412", PropValue(ColorValue{0xFF123456})},
      {u"#000102(0)", PropValue(ColorValue{0x00020100})},
      {u"2015-05-07 10:20:30.005", PropValue(DateTime{2015, 5, 0, 7, 10, 20, 30, 5})},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(value.GetText(), text);
  EXPECT_EQ(FormatDouble(1.5, 2), u"1.50");
  // With two decimals the zero above stays, with three the trailing zeros go.
  EXPECT_EQ(FormatDouble(1.5, 3), u"1.5");
  // The largest double has 309 digits before the point; the minus sign and the ending .0 make 312.
  EXPECT_EQ(FormatDouble(-std::numeric_limits<double>::max()).size(), 312U);
}

// AsDouble gives back the exact third and not the 0.333333 of its text. The other reads go through
// the text: "true" has no digits and gives 0, and 16U is written 0x00000010, of which a signed
// read takes only the 0 before the x.
TEST(PropValue, KeepsItsOwnKindExactlyAndReachesOthersThroughText) {
  const PropValue third(1.0 / 3);
  EXPECT_EQ(third.AsInt(), 0);
  EXPECT_EQ(third.AsDouble(), 1.0 / 3);
  EXPECT_TRUE(PropValue(5).AsBool());
  EXPECT_EQ(PropValue(true).AsInt(), 0);
  EXPECT_EQ(PropValue(16U).AsInt(), 0);
}

TEST(PropValue, ReadsTruthValues) {
  // The words match in any case. Hexadecimal counts here, although AsInt reads 0 from the same
  // 0x10.
  for (const char16_t* text : {u"1", u"TRUE", u"yes", u"Only", u"On", u"y", u"2", u"0x10"}) {
    EXPECT_TRUE(PropValue(text).AsBool()) << testing::PrintToString(text);
  }
  // A number must reach 1 to be true, so -1 and 0.9 are false, and a word must match as a whole.
  for (const char16_t* text : {u"", u"0", u"False", u"no", u"-1", u"0.9", u"truer"}) {
    EXPECT_FALSE(PropValue(text).AsBool()) << testing::PrintToString(text);
  }
}

TEST(PropValue, ReadsIntegersAndSaturates) {
  // Signed 32-bit reads know decimal only: 010 is 10, and 0x10 stops at the x. Blanks before the
  // number and anything after it are ignored, and values out of range stop at the nearest limit.
  ExpectReads<int32_t>(&PropValue::AsInt, {{u" +12px", 12},
                                           {u"010", 10},
                                           {u"0x10", 0},
                                           {u"-", 0},
                                           {u"2147483648", INT32_MAX},
                                           {u"-99999999999999999999999", INT32_MIN}});
  // Unsigned 32-bit reads take the base from the prefix, so 010 is octal 8. They do not saturate
  // in these cases but keep the low 32 bits: -1 becomes 0xFFFFFFFF, and 0x1FF00FF00 loses its
  // leading 1.
  ExpectReads<uint32_t>(
      &PropValue::AsUInt,
      {{u"0x10", 16}, {u"010", 8}, {u"-1", 0xFFFFFFFF}, {u"0x1FF00FF00", 0xFF00FF00}, {u"0x", 0}});
  // A sign may stand before the hexadecimal prefix, and a value above the signed range stops at
  // its maximum.
  ExpectReads<int64_t>(&PropValue::AsInt64,
                       {{u"-0x100000000", -0x100000000}, {u"0xFFFFFFFFFFFFFFFF", INT64_MAX}});
  // The first value still fits and stays exact; the second is 2^64, one past the maximum, and
  // saturates.
  ExpectReads<uint64_t>(&PropValue::AsUInt64, {{u"0xFFFFFFFFFFFFFFFE", UINT64_MAX - 1},
                                               {u"0x10000000000000000", UINT64_MAX}});
}

TEST(PropValue, ReadsRealNumbersAndSizes) {
  // Reading stops at the first character that does not fit, so a decimal comma ends the number. A
  // percent sign divides by 100, too large a number becomes infinity and too small a one 0.
  ExpectReads<double>(&PropValue::AsDouble, {{u" -1.5e2x", -150},
                                             {u"+.5", 0.5},
                                             {u"50%", 0.5},
                                             {u"1,5", 1},
                                             {u"--1", 0},
                                             {u"0x10", 16},
                                             {u"1e999", HUGE_VAL},
                                             {u"1e-999", 0},
                                             {u"", 0}});
  // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it already rounds to
  // 1.0, so rounding by floor(x + 0.5) would give 1px here. The negative one must come out as 0
  // without a sign. Units are matched in lower case only: 9PX is a plain 9.
  ExpectReads<std::u16string>([](const PropValue& value) { return FormatSizeUnit(value.AsSize()); },
                              {{u"50%", u"50.000%"},
                               {u"12.6px", u"13px"},
                               {u"0.49999999999999994px", u"0px"},
                               {u"-0.49999999999999994pt", u"0pt"},
                               {u"-2.5pt", u"-3pt"},
                               {u"9pt", u"9pt"},
                               {u"9PX", u"9.00"},
                               {u"1e30px", u"2147483647px"},
                               {u"nanpx", u"0px"}});
}

TEST(PropValue, ReadsGuidsAndPixelFormats) {
  // Braces and dashes are optional and the digits may be of either case, but one digit too few
  // gives the zero GUID.
  ExpectReads<GUID>(&PropValue::AsGuid, {{u"{4f366001-473F-4AD5-A5C2-428FE0C8E03E}", kGuid},
                                         {u"4F366001473F4AD5A5C2428FE0C8E03E", kGuid},
                                         {u"4F366001473F4AD5A5C2428FE0C8E03", GUID{}}});
  // Names match in any case, and V210 gives the code with a small v. An unknown name gives 0, even
  // one of four letters; it is not packed into a code.
  ExpectReads<uint32_t>(
      &PropValue::AsPixelFormat,
      {{u"rgb24", 0xE436EB7D}, {u"V210", 0x30313276}, {u"Y41P", 0}, {u"RGB565", 0}});
}

// Dots and slashes put the day first, a dash the year. A lone number is seconds. Two parts are
// minutes and seconds, but hours and minutes after a date. Hours wrap at 24 without moving the
// date, so 25:00:01 is 01:00:01.
TEST(PropValue, ReadsDatesAndTimes) {
  // Fractions round to milliseconds and the carry runs on: 59.9996 becomes 60.000 and so one
  // minute, and just before midnight the date moves too. 40000 is a leap year and 40100 is not,
  // being divisible by 100 but not by 400. April 31 does not exist, so its date stays while the
  // time wraps. After the last day of 65535 the fraction is cut to .999 instead.
  ExpectReads<std::u16string>(
      [](const PropValue& value) { return FormatDateTime(value.AsDateTime()); },
      {{u"2015-05-07 10:20:30.5", u"2015-05-07 10:20:30.500"},
       {u"07.05.2015 10:20", u"2015-05-07 10:20:00"},
       {u"07/05/2015\t25:00:01", u"2015-05-07 01:00:01"},
       {u"today 20", u"00:20:00"},
       {u"20:30.25", u"00:20:30.250"},
       {u"1h30m", u"01:30:00"},
       {u"45s", u"00:00:45"},
       {u"59.9996", u"00:01:00"},
       {u"2015-05-07 23:59:59.9996", u"2015-05-08 00:00:00"},
       {u"2016-02-28 23:59:59.9996", u"2016-02-29 00:00:00"},
       {u"31.12.2015 23:59:59.9996", u"2016-01-01 00:00:00"},
       {u"2015-04-31 23:59:59.9996", u"2015-04-31 00:00:00"},
       // Every year that the record holds has its own calendar, and the last day has no next.
       {u"40100-02-28 23:59:59.9996", u"40100-03-01 00:00:00"},
       {u"40000-02-28 23:59:59.9996", u"40000-02-29 00:00:00"},
       {u"32767-12-31 23:59:59.9996", u"32768-01-01 00:00:00"},
       {u"32768-12-31 23:59:59.9996", u"32769-01-01 00:00:00"},
       {u"65535-12-30 23:59:59.9996", u"65535-12-31 00:00:00"},
       {u"65535-12-31 23:59:59.9996", u"65535-12-31 23:59:59.999"},
       {u"23:59:59.9996", u"00:00:00"},
       {std::u16string(400, u'9'), u"00:00:00"},
       {u"", u"00:00:00"}});
}

TEST(ParseColor, ReadsEveryForm) {
  // Four different bytes, so a result shows which part came from the default.
  constexpr uint32_t kDefault = 0x11223344;
  // Brackets with a point hold a fraction and without one a byte: 0.5 * 255 = 127.5 rounds to 128,
  // or 0x80, while (1) is 1 of 255 and (1.0) is opaque. Values out of range are clamped. In the
  // short form each digit doubles, so F80 is FF8800. Eight digits carry their own alpha in front,
  // which wins over the brackets, and brackets alone change only the alpha of the default.
  ExpectReads<uint32_t>(
      [](const PropValue& value) { return ParseColor(value.GetText(), kDefault); },
      {{u"red", 0xFF0000FF},
       {u"Red(128)", 0x800000FF},
       {u"Red (0.5)", 0x800000FF},
       {u"Red(1)", 0x010000FF},
       {u"Red(1.0)", 0xFF0000FF},
       {u"Red(-4)", 0x000000FF},
       {u"Red(999)", 0xFF0000FF},
       {u"cyan", 0xFFFFFF00},
       {u"vantrel", 0xFF8A5406},
       {u"Transparent(255)", 0},
       {u"#F80", 0xFF0088FF},
       {u"#ff8800;", 0xFF0088FF},
       {u"FF8800(16)", 0x100088FF},
       {u"0xFF8800", 0xFF0088FF},
       {u"#80FF0000(1)", 0x800000FF},
       {u"Default", kDefault},
       {u"(128)", 0x80223344},
       {u"garbage", kDefault},
       {u"#zz", kDefault},
       {u"", kDefault}});
}

// Whatever is not part of a number separates, the point included, so 1.5 gives 1 and 5. A minus
// with no digit behind it yields nothing and is passed over, or the reader would stay on it
// forever.
TEST(ParseNumberList, TakesTheNumbersAndAlwaysMovesOn) {
  ExpectReads<std::vector<int32_t>>(
      [](const PropValue& value) { return ParseNumberList(value.GetText()); },
      {{u"1,2, 3", {1, 2, 3}},
       {u"1.5", {1, 5}},
       {u"1-2", {1, -2}},
       {u"0x10 010", {16, 8}},
       {u"1-x", {1}},
       {u"1--2", {1, -2}},
       {u"[7]", {7}},
       {u"none", {}}});
}

TEST(ParseMargins, SpreadsShortListsOverTheSides) {
  const auto sides = [](const PropValue& value) {
    // No number at all gives no margins, shown here as an empty list, which no real result can
    // equal.
    const std::optional<Margins> m = ParseMargins(value.GetText());
    return m ? std::vector{m->left, m->top, m->right, m->bottom} : std::vector<int32_t>();
  };
  // The order is left, top, right, bottom. A missing right side repeats the left and a missing
  // bottom the top, so 1 2 3 gives 1, 2, 1, 3. Numbers past the fourth are ignored.
  ExpectReads<std::vector<int32_t>>(sides, {{u"x", {}},
                                            {u"1", {1, 1, 1, 1}},
                                            {u"1 2", {1, 2, 1, 2}},
                                            {u"1 2 3", {1, 2, 1, 3}},
                                            {u"1 2 3 4 5", {1, 2, 3, 4}}});
}

}  // namespace
}  // namespace verdiq
