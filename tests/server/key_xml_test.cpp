// The stored form of a key.
#include "platform/unicode.h"
#include "server/test_host.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// Saves and loads keys as XML text and compares the text, the raw record, the adjustments or the
// keyed pixels. A key is stored twice, as the record's integers in the key elements and as
// fractions in the adjust element, so the tests read both sides through the fixture's helper.
// Where a round trip matters, a second keyer loads the first one's text, so nothing can come from
// state left in the first. Odd, non-finite and oversized texts go through the same load calls, and
// a refused text must leave the earlier key in place.
class KeyXmlTest : public HostTest {
 protected:
  // The adjustments are read through an editor, and the plain green frame is there only to open
  // one.
  CK_ADJUST AdjustOf(const TestKeyer& keyer) const {
    CHROMA_KEY_RAW key{};
    CK_ADJUST adjust{};
    Require(keyer.Edit(Paint(Solid(kGreen)), u"background=none")->KeyRawGet(&key, &adjust));
    return adjust;
  }
};

// Without the line breaks and the indentation.
std::string Compact(std::u16string_view xml) {
  std::string text;
  for (const char c : Utf16ToUtf8(xml)) {
    // Control characters go and spaces stay, so the spaces between attributes remain part of the
    // comparison.
    if (c >= ' ') text += c;
  }
  return text;
}

TEST_F(KeyXmlTest, NamesOrderAndFormsAreThoseOfStoredFiles) {
  const TestKeyer keyer;
  // The fractions in the adjust element follow from these integers: 51 / 255 is 0.2, 204 / 255 is
  // 0.8, -51 / 255 is -0.2, and an edge smoothing of 3 is written as 0.3.
  keyer.SetKey(
      {eCKT_HLS, 1, {{0xAB55, 0x0A0B0C, 0, 2, 255, 51, -51, 0, 0, 0}}, 51, 204, 3, 1, 0, 2});
  EXPECT_EQ(
      Compact(keyer.Save()),
      "<m_config type='3' keys='1' transparent.min='51' transparent.max='204' "
      "edges_smooth='3' color_cancel='true' interlaced='0' inverse='2'>"
      "<key value='0x0000AB55' delta='0x000A0B0C' smooth='0' alpha='2' cancel.range='255' "
      "cancel.power='51' cancel.chroma='-51' cancel.luma='0' cancel.alpha='0' reverse_key='0'/>"
      "<adjust power='0.0' transparent='0.0' colors='1.0' smooth='0.3' min_trans='0.2' "
      "max_trans='0.8' exc_power='0.0'>"
      "<color range='1.0' power='0.2' chroma='-0.2' luma='0.0' alpha='0.0'/>"
      "<range rhy='0.0' glu='0.0' bsv='0.0'/></adjust></m_config>");
}

TEST_F(KeyXmlTest, TheAddRampAndTheSpillModeSurvive) {
  const TestKeyer keyer;
  CHROMA_KEY_RAW key = KeyFor(kGreen);
  key.arrKeys[0].nSmoothRange = 51;
  key.bColorCancel = 2;
  keyer.SetKey(key);
  const std::u16string xml = keyer.Save();
  // The extra attributes appear when they are needed: the exact text in the test above, with spill
  // mode 1 and a smooth range of 0, has neither of them. A plain 'true' could not tell mode 2 from
  // mode 1.
  EXPECT_NE(xml.find(u"inverse='0' color_cancel.mode='2'>"), xml.npos);
  EXPECT_NE(xml.find(u"exc_power='0.0' add_transparent='0.2'>"), xml.npos);

  const TestKeyer other;
  other.Load(xml);
  EXPECT_EQ(RecordBytes(other.Key()), RecordBytes(key));
  // The smooth range of 51 comes back as 51 / 255, and the excluding value must stay 0 beside it.
  // In the next test, a text without add_transparent gives both fields the same value.
  EXPECT_EQ(AdjustOf(other).dblTransparent, 0.2);
  EXPECT_EQ(AdjustOf(other).dblExclTransparent, 0.0);
}

TEST_F(KeyXmlTest, OlderAndOddFilesRead) {
  const TestKeyer keyer;
  // The root's name and the case of KEY do not matter, and a count of 20 is cut to the 16 slots.
  // Keys are placed by position among the children, so note takes slot 0 and KEY lands in slot 1
  // with 0x10, which is 16. The adjust element has no smooth, so it is derived from edges_smooth:
  // 5 becomes 0.5.
  keyer.Load(
      u"<any type='2' keys='20' color_cancel='true' edges_smooth='5'><note/>"
      u"<KEY value='0x10' smooth='7'/><adjust transparent='0.5' power='0.25'/></any>");
  const CHROMA_KEY_RAW key = keyer.Key();
  EXPECT_EQ(key.nKeysUsed, 16);
  EXPECT_EQ(key.bColorCancel, 1);
  EXPECT_EQ(key.arrKeys[0].nValue, 0);
  EXPECT_EQ(key.arrKeys[1].nValue, 16);
  const CK_ADJUST adjust = AdjustOf(keyer);
  EXPECT_EQ(adjust.dblTransparent, 0.5);
  EXPECT_EQ(adjust.dblExclTransparent, 0.5);
  EXPECT_EQ(adjust.dblPower, 0.25);
  EXPECT_EQ(adjust.dblSmooth, 0.5);

  // Loading replaces the whole key: absent attributes read as zero and keep nothing from the load
  // before.
  keyer.Load(u"<m_config/>");
  EXPECT_EQ(RecordBytes(keyer.Key()), RecordBytes(CHROMA_KEY_RAW{}));
}

TEST_F(KeyXmlTest, AKeySavedLoadedOpenedAndSetAgainKeysTheSameBytes) {
  const TestFrame scene = Scene();
  const TestKeyer keyer;
  const ComPtr<IQKey> editor = keyer.Edit(scene);
  ComPtr<IUnknown> preview;
  ASSERT_OK(editor->KeyDetect(nullptr, preview.Put()));
  ASSERT_OK(editor->KeyExcludePoint(kSceneWidth / 2, kSceneHeight / 3, nullptr, preview.Put()));
  CHROMA_KEY_RAW key{};
  ASSERT_OK(editor->KeyRawGet(&key, nullptr));
  key.bColorCancel = 2;
  ASSERT_OK(editor->KeyRawSet(&key, nullptr));
  for (const eCK_Adjust slider : {eCKA_Power, eCKA_Transparent, eCKA_Colors}) {
    // 0.17 * 255 is 43.35, which is no whole step, so the trip through text and editor has to
    // arrive at the same rounded integers.
    ASSERT_OK(editor->KeyAdjustSet(slider, 0.17, preview.Put()));
  }
  ASSERT_OK(keyer.keyer->KeySet(editor.Get()));

  const TestKeyer other;
  other.Load(keyer.Save());
  ASSERT_OK(other.keyer->KeySet(other.Edit(scene).Get()));
  EXPECT_EQ(RecordBytes(other.Key()), RecordBytes(keyer.Key()));
  EXPECT_EQ(other.Keyed(scene).Picture().bytes, keyer.Keyed(scene).Picture().bytes);
}

TEST_F(KeyXmlTest, AnAdjustmentThatIsNotFiniteReadsAsAbsent) {
  const std::u16string_view head =
      u"<m_config type='2' keys='1' edges_smooth='5'><key smooth='51'/>";
  const TestKeyer derived;
  derived.Load(std::u16string(head) + u"<adjust/></m_config>");
  const TestKeyer keyer;
  // The text 1e400 is too large for a double and counts as infinite. All four values must then be
  // derived from the record, just as with the empty adjust element above.
  keyer.Load(std::u16string(head) +
             u"<adjust power='nan' smooth='-inf' colors='1e400' transparent='INF'/></m_config>");
  EXPECT_EQ(RecordBytes(AdjustOf(keyer)), RecordBytes(AdjustOf(derived)));
  EXPECT_EQ(keyer.Save(), derived.Save());

  // The next edit builds on the loaded key.
  const ComPtr<IQKey> editor = keyer.Edit(Paint(Solid(kGreen)), u"background=none");
  ComPtr<IUnknown> preview;
  ASSERT_OK(editor->KeyAdjustSet(eCKA_MinTransparent, 0.2, preview.Put()));
  CHROMA_KEY_RAW key{};
  ASSERT_OK(editor->KeyRawGet(&key, nullptr));
  // Moving one slider must leave the others' share of the record alone; a NaN kept from loading
  // could spoil these two integers.
  EXPECT_EQ(key.arrKeys[0].nSmoothRange, 51);
  EXPECT_EQ(key.nEdgesSmooth, 5);
}

// Every field at its longest text: the most that a saved key can hold.
std::u16string LongestKey() {
  const std::u16string number = u"'-2147483648'";
  std::u16string xml = u"<m_config";
  for (const char16_t* name : {u"type", u"transparent.min", u"transparent.max", u"edges_smooth",
                               u"interlaced", u"inverse", u"color_cancel.mode"}) {
    xml += std::u16string(u" ") + name + u"=" + number;
  }
  xml += u" keys='16' color_cancel='true'>";
  for (int i = 0; i < 16; ++i) {
    xml += u"<key value='0xFFFFFFFF' delta='0xFFFFFFFF'";
    for (const char16_t* name :
         {u"smooth", u"alpha", u"cancel.range", u"cancel.power", u"cancel.chroma", u"cancel.luma",
          u"cancel.alpha", u"reverse_key"}) {
      xml += std::u16string(u" ") + name + u"=" + number;
    }
    xml += u"/>";
  }
  // The lowest finite double, with 17 significant digits. Anything beyond it would be infinite and
  // read as absent.
  const std::u16string slider = u"='-1.7976931348623157e308'";
  xml += u"<adjust";
  for (const char16_t* name :
       {u"power", u"transparent", u"colors", u"smooth", u"min_trans", u"max_trans", u"exc_power"}) {
    xml += std::u16string(u" ") + name + slider;
  }
  xml += u" add_transparent='-1.5e308'><color";
  for (const char16_t* name : {u"range", u"power", u"chroma", u"luma", u"alpha"}) {
    xml += std::u16string(u" ") + name + slider;
  }
  xml += u"/><range";
  for (const char16_t* name : {u"rhy", u"glu", u"bsv"}) xml += std::u16string(u" ") + name + slider;
  return xml + u"/></adjust></m_config>";
}

TEST_F(KeyXmlTest, TheLargestKeyLoadsAndTextsFarBeyondItAreRefused) {
  const TempFolder folder;
  const Bstr path(folder / u"key.xml");
  const TestKeyer keyer;
  keyer.Load(LongestKey());
  const std::u16string saved = keyer.Save();
  ASSERT_OK(keyer.persist->PersistSaveToFile(nullptr, path, Bstr(u"unicode=true")));
  const TestKeyer other;
  ASSERT_OK(other.persist->PersistLoad(nullptr, path, nullptr));
  EXPECT_EQ(other.Save(), saved);

  // Padding that a reader passes over, up to the bound and one past it.
  constexpr size_t kBound = 64 * 1024;
  const auto padded = [&](size_t size) {
    return saved + std::u16string(size - saved.size(), u' ');
  };
  // Two bytes for each UTF-16 unit and two for a byte order mark. This also keeps the subtraction
  // in padded from wrapping, so it must come before the first call.
  ASSERT_LT(2 * saved.size() + 2, kBound / 2);
  const TestKeyer padding;
  ASSERT_OK(padding.persist->PersistLoad(nullptr, Bstr(padded(kBound)), nullptr));
  EXPECT_EQ(padding.Save(), saved);
  WriteFileText(path.View(), Utf16ToUtf8(padded(kBound)));
  ASSERT_OK(padding.persist->PersistLoad(nullptr, path, nullptr));

  const std::u16string one_key = u"<m_config type='3' keys='1'><key value='0x00B1685E'/>";
  std::u16string empty_elements = one_key;
  // 400,000 characters of small elements, while the next text puts 1,048,576 characters into a
  // single attribute.
  for (int i = 0; i < 100000; ++i) empty_elements += u"<a/>";
  std::u16string one_attribute = u"<m_config type='3' keys='1' a='";
  one_attribute += std::u16string(1 << 20, u'x') + u"'/>";
  const std::u16string too_large[] = {padded(kBound + 1), empty_elements + u"</m_config>",
                                      one_attribute};
  for (const std::u16string& text : too_large) {
    EXPECT_RESULT(keyer.persist->PersistLoad(nullptr, Bstr(text), nullptr), kFileTooLarge);
    // The text is ASCII, so the UTF-8 file has as many bytes as the string has characters, and the
    // first case is again one past the bound.
    WriteFileText(path.View(), Utf16ToUtf8(text));
    EXPECT_RESULT(keyer.persist->PersistLoad(nullptr, path, nullptr), kFileTooLarge);
    EXPECT_EQ(keyer.Save(), saved);
  }
}

}  // namespace
}  // namespace verdiq
