// Property trees in files and in the registry.
#include "foundation/props.h"
#include "foundation/registry_props.h"
#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "support/check.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

using namespace std::literals;

// Both passes write to the same path and load into the same node, so the second also shows that
// saving replaces the file and loading replaces the former tree.
TEST(XmlFile, ATreeSurvivesInBothEncodings) {
  const TempFolder folder;
  const std::u16string path = folder / u"tree.xml";
  const XMLNodePtr tree = ParseProps(u"a=\u00E9");
  const XMLNodePtr loaded = CreateXmlNode(u"holder");
  for (const XmlFileEncoding encoding : {XmlFileEncoding::kAnsi, XmlFileEncoding::kUtf16}) {
    ASSERT_OK(SaveXmlToFile(tree, path, encoding));
    // In UTF-16 the file starts with the low byte of its first character and has no byte order
    // mark before it.
    EXPECT_TRUE(
        ReadFileText(path).starts_with(encoding == XmlFileEncoding::kAnsi ? "<p"sv : "<\0p\0"sv));
    ASSERT_OK(XmlLoadText(loaded, path));
    EXPECT_EQ(SerializeXml(loaded), u"<props a='\u00E9'/>");
  }
}

// A comment inside a tag vanishes along with the attribute in it. The second comment has no end,
// so it swallows the rest of the file, and the open element is closed at the end of the text.
TEST(XmlFile, CommentsAreCutOutWhereverTheyStand) {
  const TempFolder folder;
  WriteFileText(folder / u"a.xml", "<?xml version='1.0'?><a <!-- b='1' --> c='2'>x<!-- <d/>");
  const XMLNodePtr loaded = CreateXmlNode(u"holder");
  ASSERT_OK(XmlLoadText(loaded, folder / u"a.xml"));
  EXPECT_EQ(SerializeXml(loaded), u"<a c='2'>x</a>");
}

TEST(XmlFile, ReportsFileErrors) {
  const TempFolder folder;
  const XMLNodePtr tree = ParseProps(u"a=1");
  EXPECT_RESULT(SaveXmlToFile(tree, folder / u"missing/a.xml", XmlFileEncoding::kAnsi),
                kPathNotFound);
  EXPECT_RESULT(XmlLoadText(tree, folder / u"a.xml"), kFileNotFound);
  // The failed load must leave the tree as it was.
  EXPECT_EQ(GetPropInt(tree, u"a"), 1);
  // An empty file is found but has no root element, which is a different error from a missing
  // file.
  WriteFileText(folder / u"a.xml", "");
  EXPECT_RESULT(XmlLoadText(tree, folder / u"a.xml"), E_INVALIDARG);
}

class RegistryProps : public testing::Test {
 protected:
  static constexpr std::u16string_view kKey = u"Software\\VerdiqTests\\Props";
  // Runs after a failed test too, so that the next one starts without the key.
  ~RegistryProps() override { DeleteRegistryKey(Hive::kCurrentUser, kKey); }
};

// Only some spellings of a number become numbers: a signed decimal that fits 32 bits, and
// hexadecimal with all 16 digits. Short hexadecimal, a leading zero, a fraction or a value beyond
// 32 bits stays text, which keeps its spelling.
TEST_F(RegistryProps, SavesEachAttributeInTheTypeOfItsText) {
  const XMLNodePtr node =
      ParseProps(u"a=-2 b=0x00000000000000A0 c=1.0 d=0x10 e='' f=02 g=4294967296");
  node->SetText(u"text");
  // Makes a child element. Its attribute must not turn up among the values of this key.
  SetPropInt(node, u"child::h", 1);
  ASSERT_OK(SavePropsToRegistry(node, Hive::kCurrentUser, kKey));

  // The text of the node goes to the unnamed value. -2 is stored as its 32-bit pattern, 2^32 - 2 =
  // 0xFFFFFFFE.
  const std::vector<RegistryValue> expected = {
      {u"", u"text"},  {u"a", 0xFFFFFFFEU}, {u"b", uint64_t{0xA0}}, {u"c", u"1.0"},
      {u"d", u"0x10"}, {u"e", u""},         {u"f", u"02"},          {u"g", u"4294967296"}};
  std::vector<RegistryValue> stored;
  ASSERT_OK(ReadRegistryKey(Hive::kCurrentUser, kKey, &stored));
  EXPECT_EQ(stored, expected);
}

TEST_F(RegistryProps, LoadsValuesAsTextOverTheDefaults) {
  const XMLNodePtr node = ParseProps(u"detect.blocks=48 kept=1");
  // The key does not exist yet, so the defaults must stay.
  LoadPropsFromRegistry(node, Hive::kCurrentUser, kKey);
  // The name matches its attribute in spite of the capitals, and 0xFFFFFFFB reads as signed, 2^32
  // - 5 giving -5. A path with :: leads into a child element, and the unnamed value is passed
  // over.
  const RegistryValue values[] = {{u"", u"skipped"},
                                  {u"Detect.Blocks", 0xFFFFFFFBU},
                                  {u"n::big", UINT64_MAX},
                                  {u"n::text", u"x"}};
  ASSERT_OK(WriteRegistryKey(Hive::kCurrentUser, kKey, values));
  LoadPropsFromRegistry(node, Hive::kCurrentUser, kKey);
  EXPECT_EQ(SerializeXml(node),
            u"<props detect.blocks='-5' kept='1'>\r\n\t<n big='-1' text='x'/>\r\n</props>");
}

}  // namespace
}  // namespace verdiq
