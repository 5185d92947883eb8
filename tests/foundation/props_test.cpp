// Property trees: paths, typed access, lists, and sharing between threads.
#include "foundation/props.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "support/check.h"

namespace verdiq {
namespace {

TEST(Props, PathsNameNodesAndThenAnAttribute) {
  const XMLNodePtr root = CreateXmlNode(u"root");
  EXPECT_TRUE(SetPropInt(root, u"keys::key::value", 1));
  EXPECT_TRUE(SetPropInt(root, u"keys::key(5)::value", 2));  // Adds one child, not five.
  // A dot does not separate nodes, so this is one attribute of the root.
  EXPECT_TRUE(SetPropDouble(root, u"detect.key_diff", 0.5));

  EXPECT_EQ(GetPropInt(root, u"KEYS::key(0)::Value"), 1);
  EXPECT_EQ(GetPropInt(root, u"keys::key(1)::value"), 2);
  EXPECT_EQ(GetPropInt(root, u"keys::key(2)::value", 7), 7);
  EXPECT_EQ(root->GetNode(u"keys")->Elements().size(), 2U);
  // The path leaves out the root's own name.
  EXPECT_EQ(root->GetNode(u"keys::key")->GetPath(), u"keys::key");
  EXPECT_EQ(NodeAttributesToText(root), u" detect.key_diff='0.5'");
}

TEST(Props, APathThatCannotBeSetMakesNothing) {
  std::u16string deepest;
  for (size_t level = 0; level < kMaxNodeDepth; ++level) deepest += u"n::";
  const XMLNodePtr root = CreateXmlNode(u"root");
  for (const std::u16string& path :
       std::vector<std::u16string>{u"", u"a::", u"::a", u"a::::b", deepest + u"n::a"}) {
    // The setter has to check the whole path before it makes a node; otherwise the too deep one
    // would leave a chain of n nodes behind.
    EXPECT_FALSE(SetPropBool(root, path, true));
  }
  EXPECT_RESULT(SetPropsFromText(root, deepest + u"n::a=1"), E_INVALIDARG);
  EXPECT_EQ(SerializeXml(root), u"<root/>");

  // The limit counts from the root, wherever the path starts.
  ASSERT_TRUE(SetPropBool(root, deepest + u"a", true));
  // The start already lies at level 1, so the same path would now end one level too deep.
  EXPECT_FALSE(SetPropBool(root->GetNode(u"n"), deepest + u"a", true));
  EXPECT_TRUE(GetPropBool(root->Clone(), deepest + u"a"));
}

TEST(Props, TheDefaultStandsInForAnAbsentPropertyOnly) {
  constexpr std::u16string_view kOptions[] = {u"horz", u"vert"};
  const XMLNodePtr props = ParseProps(u"n=x mirror=VERT");
  // The property is there but holds no number, so the answer is 0 and not the default 7.
  EXPECT_EQ(GetPropInt(props, u"n", 7), 0);
  EXPECT_TRUE(GetPropBool(props, u"missing::flag", true));
  EXPECT_EQ(GetPropString(nullptr, u"n", u"none"), u"none");
  EXPECT_EQ(GetPropOptionIndex(props, u"mirror", kOptions), 1);
  EXPECT_EQ(GetPropOptionIndex(props, u"n", kOptions), -1);
  // Asking for missing::flag must not have made the node "missing".
  EXPECT_TRUE(props->Children().empty());
}

TEST(Props, ReadsLists) {
  // A word without "=" is dropped, but a quoted empty value counts. A repeated name keeps its
  // first spelling and takes the last value. A closing quote ends a value even without a space
  // after it, and an open quote runs to the end.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a=1 b = \"two words\" bare c=''", u" a='1' b='two words' c=''"},
      {u"a=1\r\nA=2", u" a='2'"},
      {u"a='x'b=y=z", u" a='x' b='y=z'"},
      {u"a='open to the end", u" a='open to the end'"},
      {u"=1 a::b=2\uFFEFx= ", u" a::b='2'"},
  };
  for (const auto& [list, attributes] : cases) {
    EXPECT_EQ(NodeAttributesToText(ParseProps(list)), attributes);
  }
}

TEST(Props, InheritsFromTheNearestAncestor) {
  const XMLNodePtr root = CreateXmlNode(u"root");
  ASSERT_OK(ParseXmlElement(root, u"<p size=1 face=x><b.title size=2><box><i/>"));
  const XMLNodePtr leaf = root->GetNode(u"b.title::box::i");
  // Both p and b.title have a size; the nearer one wins over the 1 further up.
  EXPECT_EQ(FindInheritedAttribute(leaf, u"size").value().AsInt(), 2);
  EXPECT_EQ(FindInheritedAttribute(leaf, u"face").value().GetText(), u"x");
  EXPECT_FALSE(FindInheritedAttribute(leaf, u"bold"));
  // The part before the dot is enough to match, in any case. The search starts above the leaf, so
  // the leaf's own name is not found.
  EXPECT_EQ(FindAncestorByName(leaf, u"B"), root->GetNode(u"b.title"));
  EXPECT_EQ(FindAncestorByName(leaf, u"i"), nullptr);
}

TEST(Props, IndicesOfElementsLeaveOutTheText) {
  const XMLNodePtr root = CreateXmlNode(u"root");
  ASSERT_OK(ParseXmlElement(root, u"<r>1<a/><b/>2<c/>3<d/><e/>4</r>"));
  std::u16string names;
  // Runs one step past both ends, which gives the two dashes around the five names.
  for (int index = -1; index <= 5; ++index) {
    const XMLNodePtr element = root->ElementAt(index);
    names += element ? element->Name() : u"-";
  }
  EXPECT_EQ(names, u"-abcde-");
  EXPECT_EQ(root->ElementCount(), 5U);
}

TEST(Props, ThreadsShareOneTree) {
  // The lengths differ widely, so a mix of two writes would match neither value. Both also read as
  // true.
  const std::u16string values[] = {u"1", std::u16string(200, u'2')};
  const XMLNodePtr root = CreateXmlNode(u"root");
  SetPropString(root, u"value", values[0]);
  const auto work = [&](int thread) {
    for (int round = 0; round < 200; ++round) {
      SetPropString(root, u"value", values[(thread + round) % 2]);
      const std::u16string value = GetPropString(root, u"value");
      EXPECT_TRUE(value == values[0] || value == values[1]);
      EXPECT_TRUE(GetPropBool(root, u"value"));

      SetPropInt(root, u"shared::round", round);
      const XMLNodePtr leaf = root->FindOrCreate(u"passing::leaf");
      leaf->SetName(u"renamed");
      // Another thread may have removed the leaf by now. The order matters: once the value is not
      // found the leaf is cut off for good, so the root cannot be found either. Asked the other
      // way round, a removal between the two questions would fail the test.
      EXPECT_TRUE(FindInheritedAttribute(leaf, u"value") || !FindAncestorByName(leaf, u"root"));
      EXPECT_FALSE(SerializeXml(root->Clone()).empty());
      root->RemoveNode(u"passing");
    }
  };
  {
    // The threads are joined at the end of this block, before the tree is checked.
    const std::jthread threads[] = {std::jthread(work, 0), std::jthread(work, 1),
                                    std::jthread(work, 2), std::jthread(work, 3)};
  }
  // Each thread removes "passing" after its last use of it, so whichever finishes last leaves only
  // "shared".
  EXPECT_EQ(root->Elements(), std::vector{root->GetNode(u"shared")});
}

}  // namespace
}  // namespace verdiq
