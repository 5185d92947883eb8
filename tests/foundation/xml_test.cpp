// The XML dialect, read and written.
#include <gtest/gtest.h>

#include "foundation/document_encoding.h"
#include "foundation/props.h"
#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "support/check.h"

namespace verdiq {
namespace {

using namespace std::literals;

// A tree in a notation that shows each run of text as it is: name a='1'("text",child()).
std::u16string Outline(const XMLNodePtr& node) {
  // Neighbouring runs of text stay apart here, so an outline also shows whether the reader has
  // joined them.
  std::u16string content;
  for (const XMLNodeImpl::Child& child : node->Children()) {
    if (!content.empty()) content += u',';
    // A child without an element is a run of text.
    content += child.element ? Outline(child.element) : u'"' + child.text + u'"';
  }
  return node->Name() + NodeAttributesToText(node) + u'(' + content + u')';
}

// The holder takes on the name and content of the root that was read, so its own name never shows
// in a good result.
XMLNodePtr Parse(std::u16string_view text) {
  XMLNodePtr node = CreateXmlNode(u"holder");
  EXPECT_OK(ParseXmlElement(node, text));
  return node;
}

std::u16string Repeat(std::u16string_view text, size_t count) {
  std::u16string repeated;
  while (count-- > 0) repeated += text;
  return repeated;
}

TEST(XmlReader, ReadsTheDialect) {
  // Names are lowered and closing tags match in any case, while one that closes nothing is
  // dropped. A closing tag may name an outer element, but without one by that name the inner
  // element stays open: in the case with </a> inside b, c still lands in b. Of repeated attributes
  // the last wins, references are resolved in text but not in attributes, and the end of the text
  // closes whatever is open.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"<A B='1'/>", u"a B='1'()"},
      {u"junk</x><?xml v='1'?>< a b=1 c=\"&lt;>\" b=2 /><z/>", u"a b='2' c='&lt;>'()"},
      {u"<a>x</b>y</A>z", u"a(\"xy\")"},
      {u"<a>&#65;&#x42;&lt;&amp;&foo;&#065;&#;&copy;</a>", u"a(\"AB<&foo;A#;\u00A9\")"},
      {u"<a>\r\n\t<b> </b><c>&nbsp;</c>\t x\ty \r\n</a>", u"a(b(),c(\" \"),\" x y \")"},
      {u"<a><BR class=1>x</br><tab></a>", u"a(br(),\"x\",br(),tab())"},
      {u"<a>x<![CDATA[<b>'&amp;]]><![CDATA[v[0]]]></a>", u"a(\"x<b>'&v[0]\")"},
      {u"<![CDATA[text]]>", u"![CDATA[(\"text\")"},
      {u"<a>x<!-- <b> -->y<?pi <c> ?><d/></a>", u"a(\"xy\",d())"},
      {u"<a>x<>y</a>", u"a(\"xy\")"},
      {u"<a><b>x</a><c/>y", u"a(b(\"x\",c(),\"y\"))"},
      {u"<a><a></a><b/></a><c/>", u"a(a(),b())"},
      {u"<a b=1--> c=2>x", u"a b='1-->' c='2'(\"x\")"},
      {u"<!DOCTYPE x><a/>", u"!doctype(a())"},
      {u"<a>x<", u"a(\"x\")"},
  };
  for (const auto& [text, outline] : cases) EXPECT_EQ(Outline(Parse(text)), outline);
}

TEST(XmlReader, NeedsARootElement) {
  // A comment without an end hides the element in it, so that text has no root either.
  for (const char16_t* text : {u"", u"text", u"</a>", u"<><a/>", u"<!-- <a/>", u"<"}) {
    EXPECT_RESULT(ParseXmlElement(CreateXmlNode(u"holder"), text), E_INVALIDARG)
        << testing::PrintToString(text);
  }
}

// The root does not count towards the limit: one element more than kMaxNodeDepth still passes, two
// more fail.
TEST(XmlReader, RefusesNestingBeyondTheLimit) {
  const XMLNodePtr deepest = Parse(Repeat(u"<a>", kMaxNodeDepth + 1));
  EXPECT_EQ(Outline(Parse(SerializeXml(deepest))), Outline(deepest));
  EXPECT_RESULT(ParseXmlElement(deepest, Repeat(u"<a>", kMaxNodeDepth + 2)), E_INVALIDARG);
}

// Each of these would take minutes if any step looked at the text or the tree a second time.
TEST(XmlReader, ReadsLongRepetitiveText) {
  constexpr size_t kCount = 50'000;
  EXPECT_EQ(Parse(u"<a>" + Repeat(u"<key/>", kCount))->Elements().size(), kCount);
  // Each piece adds exactly one character of text, so the size shows that none was lost or read
  // twice.
  for (const char16_t* piece : {u"x</b>", u"x<!---->", u"<![CDATA[']]>", u"<![-]]>"}) {
    EXPECT_EQ(Parse(u"<a>" + Repeat(piece, kCount))->Text().size(), kCount);
  }
}

TEST(XmlReader, TellsTheFormsOfAPropsTextApart) {
  // An empty text clears attributes and children but keeps the name. Text that starts with markup
  // yet is no single element is added as plain text. A list of attributes keeps the old ones and
  // replaces the children, a lone element replaces everything, and a broken list changes nothing.
  const std::tuple<const char16_t*, HRESULT, const char16_t*> cases[] = {
      {u"", S_OK, u"r()"},
      {u"<b/> 'x=1'", S_OK, u"r old='1'(c(),\"<b/> 'x=1'\")"},
      {u"a='<' c::d=2", S_OK, u"r old='1' a='<'(c d='2'())"},
      {u"a=", E_FAIL, u"r old='1'(c())"},
      {u"<n a=1/>", S_OK, u"n a='1'()"},
  };
  for (const auto& [text, result, outline] : cases) {
    const XMLNodePtr node = Parse(u"<r old=1><c/></r>");
    EXPECT_EQ(SetPropsFromText(node, text), result);
    EXPECT_EQ(Outline(node), outline);
  }
}

TEST(XmlReader, RecognisesEncodings) {
  // The sv suffix keeps the zero bytes, at which a plain literal would end. Without a mark, the
  // place of the zeros tells the byte order; a zero character ends the text, and an odd last byte
  // is dropped. The UTF-8 and UTF-7 marks stay in the result, those of UTF-16 do not. UTF-7 needs
  // its mark or an encoding declaration: the mere word later in the text is not enough.
  const std::pair<std::string_view, std::u16string_view> cases[] = {
      {"<a>\xC3\xA9", u"<a>\u00E9"},
      {"\xEF\xBB\xBF<a>\xC3\xA9", u"\uFEFF<a>\u00E9"},
      {"\xFF\xFE<\0\xAC\x20"sv, u"<\u20AC"},
      {"\xFE\xFF\0<\x20\xAC"sv, u"<\u20AC"},
      {"<\0a\0\0\0b\0"sv, u"<a"},
      {"\0<\0a\0"sv, u"<a"},
      {"<a>narrow\0"sv, u"<a>narrow"},
      {"+/v8APA-a+-b", u"\uFEFF<a+b"},
      {"<?xml encoding='UTF-7'?>+AOk ", u"<?xml encoding='UTF-7'?>\u00E9 "},
      {"<?xml?>+AOk utf-7", u"<?xml?>+AOk utf-7"},
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(DecodeDocumentBytes(bytes), std::u16string(text));
  // What a stray byte means depends on the system's code page, but it must not cost the document.
  EXPECT_TRUE(DecodeDocumentBytes("<a b='\xE9' c='1'/>").ends_with(u"' c='1'/>"));
}

TEST(XmlWriter, WritesTheExactText) {
  const XMLNodePtr root = CreateXmlNode(u"root");
  SetPropInt(root, u"a", 1);
  // An element with nothing but text is written on one line; next to elements, text gets a line of
  // its own.
  root->AddNode(u"b")->SetText(u"x<y&'>");
  root->AppendText(u"between");
  // The path creates c and d on the way. Attribute values are written without escapes, which the
  // reader leaves alone there as well.
  SetPropString(root, u"c::d::plain", u"<\"&");
  // A value with both kinds of quotes cannot be kept exactly: it goes between double quotes, and
  // those inside become single ones.
  SetPropString(root, u"c::d::both", u"it's \"so\"");
  EXPECT_EQ(SerializeXml(root),
            u"<root a='1'>\r\n"
            u"\t<b>x&lt;y&amp;'&gt;</b>\r\n"
            u"\tbetween\r\n"
            u"\t<c>\r\n"
            u"\t\t<d plain='<\"&' both=\"it's 'so'\"/>\r\n"
            u"\t</c>\r\n"
            u"</root>");
  // The changed quotes and added line breaks must settle after one pass, so a second writing gives
  // the same text.
  EXPECT_EQ(SerializeXml(Parse(SerializeXml(root))), SerializeXml(root));
}

TEST(XmlWriter, IndentsAtMost64Levels) {
  const std::u16string text = SerializeXml(Parse(Repeat(u"<a>", 70)));
  // The innermost of 70 elements lies 69 levels down. The line break in front makes the search
  // match exactly 64 tabs, not the end of a longer run.
  EXPECT_NE(text.find(u'\n' + Repeat(u"\t", 64) + u"<a/>"), std::u16string::npos);
}

// The two runs of text are now neighbours and must be written together, since a line break between
// them would be read back as a space.
TEST(XmlWriter, LosesNoTextAroundARemovedElement) {
  const XMLNodePtr root = Parse(u"<a>x<b/>y</a>");
  ASSERT_TRUE(root->RemoveNode(u"b"));
  EXPECT_EQ(SerializeXml(root), u"<a>xy</a>");
}

}  // namespace
}  // namespace verdiq
