/*
 * Converts text between UTF-8 and UTF-16 and checks the two ways of decoding malformed bytes: a
 * replacement character for the sequence, or a lone surrogate for each byte.
 */
#include "platform/unicode.h"

#include <gtest/gtest.h>

namespace verdiq {
namespace {

TEST(Unicode, SequencesOfEveryLengthConvertBothWays) {
  const std::u16string utf16 = u"a\u00E9\u20AC\U0001F3AC";
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC";
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
}

TEST(Unicode, MalformedSequencesBecomeTheReplacementCharacter) {
  // A stray tail, an overlong slash, a surrogate, beyond the last plane, and one cut short.
  for (const char* bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    // The x must survive, and only one replacement may precede it, however many bytes the bad
    // sequence has.
    EXPECT_EQ(Utf8ToUtf16(std::string(bad) + "x"), u"\uFFFDx");
  }
  // A high surrogate without its partner.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD83C})), "\xEF\xBF\xBD");
}

TEST(Unicode, EachByteOfAMalformedSequenceCanBeKeptApart) {
  EXPECT_EQ(Utf8ToUtf16KeepingBytes("a\xC3\xA9\xF0\x9F\x8E\xAC"), u"a\u00E9\U0001F3AC");
  // Each bad byte becomes 0xDC00 plus its value, so 0x80 gives 0xDC80 and 0xFF gives 0xDCFF.
  EXPECT_EQ(Utf8ToUtf16KeepingBytes("\x80\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82x\xFF"),
            u"\xDC80\xDCC0\xDCAF\xDCED\xDCA0\xDC80\xDCF4\xDC90\xDC80\xDC80\xDCE2\xDC82x\xDCFF");
}

}  // namespace
}  // namespace verdiq
