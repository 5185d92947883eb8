// Nodes and property descriptions, through IQNode and IQAttributes.
#include "foundation/co_xml_node.h"

#include <gtest/gtest.h>

#include "foundation/prop_descriptions.h"
#include "foundation/xml_reader.h"
#include "support/check.h"
#include "verdiq/bstr.h"
#include "verdiq/results.h"

namespace verdiq {
namespace {

// The node takes over the name of the parsed element, so "holder" never shows: Tree(u"<r/>") is
// written as <r/>.
XMLNodePtr Tree(std::u16string_view xml) {
  XMLNodePtr node = CreateXmlNode(u"holder");
  EXPECT_OK(ParseXmlElement(node, xml));
  return node;
}

ComPtr<IQNode> Node(std::u16string_view xml) { return NodeInterface(Tree(xml)); }

// With false, NodeGet answers kNotFound for a missing path, which fails the test here.
ComPtr<IQNode> Child(const ComPtr<IQNode>& node, std::u16string_view path) {
  ComPtr<IQNode> child;
  EXPECT_OK(node->NodeGet(Bstr(path), false, child.Put()));
  return child;
}

// The XML of a node on one line.
std::u16string Xml(const ComPtr<IQNode>& node) {
  Bstr xml;
  EXPECT_OK(node->NodeXmlGet(xml.Put()));
  std::u16string text(xml.View());
  // Line breaks and tabs go, but spaces stay, so expected texts need the exact spaces between
  // attributes.
  std::erase_if(text, [](char16_t c) { return c < u' '; });
  return text;
}

// Also checks on each call that S_FALSE goes with an empty answer and S_OK with any other.
std::u16string Info(const ComPtr<IQNode>& node, std::u16string_view name, eQInfoType type) {
  Bstr info;
  const HRESULT result = node->AttrInfoGet(Bstr(name), type, info.Put());
  EXPECT_EQ(result, info.View().empty() ? S_FALSE : S_OK);
  return std::u16string(info.View());
}

// Joins the names in index order, without a separator, and checks that the index just past the
// last one is refused.
std::u16string DescribedNames(const ComPtr<IQNode>& node) {
  int32_t count = 0;
  node->AttrInfoGetCount(&count);
  std::u16string names;
  Bstr name;
  for (int32_t index = 0; index < count; ++index) {
    EXPECT_OK(node->AttrInfoGetByIndex(index, name.Put()));
    names += name.View();
  }
  EXPECT_RESULT(node->AttrInfoGetByIndex(count, name.Put()), kInvalidIndex);
  return names;
}

TEST(CoXMLNode, SetsGetsAndRemovesTypedAttributes) {
  const ComPtr<IQNode> node = Node(u"<r/>");
  EXPECT_RESULT(node->AttrGetCount(nullptr), S_FALSE);
  // Any nonzero number is meant as true: the 7 is written as 'true'.
  EXPECT_OK(node->AttrBoolSet(Bstr(u"flag"), 7));
  EXPECT_OK(node->AttrIntSet(Bstr(u"a::n"), -3));
  EXPECT_OK(node->AttrDoubleSet(Bstr(u"d"), 2.5));
  EXPECT_RESULT(node->AttrSet(nullptr, Bstr(u"x")), E_INVALIDARG);
  EXPECT_EQ(Xml(node), u"<r flag='true' d='2.5'><a n='-3'/></r>");

  int32_t number = 9;
  double real = 0;
  Bstr name, value;
  EXPECT_OK(node->AttrDoubleGet(Bstr(u"a::n"), &real));
  EXPECT_EQ(real, -3);
  // The attribute a::n lies on the child a, so the node itself has just flag and d, and index 2 is
  // already past the end.
  EXPECT_OK(node->AttrGetByIndex(1, name.Put(), value.Put()));
  EXPECT_EQ(name.View(), u"d");
  EXPECT_EQ(value.View(), u"2.5");
  EXPECT_RESULT(node->AttrGetByIndex(2, nullptr, nullptr), kInvalidIndex);
  EXPECT_OK(node->AttrRemove(Bstr(u"a::n")));
  EXPECT_RESULT(node->AttrRemove(Bstr(u"a::n")), kNotFound);
  EXPECT_RESULT(node->AttrIntGet(Bstr(u"a::n"), &number), kNotFound);
  // A failed get overwrites the 9 with 0, so the caller's old number does not survive it.
  EXPECT_EQ(number, 0);
  EXPECT_RESULT(node->AttrGet(Bstr(u"d"), nullptr), E_POINTER);
}

TEST(CoXMLNode, SetsListsByPath) {
  const ComPtr<IQNode> node = Node(u"<r a=0 old=0/>");
  // Mode 1 overwrites a and leaves old alone. Only "::" leads to a child: b::c is attribute c of
  // node b, while b.c is one attribute name with a dot in it.
  EXPECT_OK(node->AttrListSet(Bstr(u"a=1 b::c=2 b.c=3"), 1));
  EXPECT_EQ(Xml(node), u"<r a='1' old='0' b.c='3'><b c='2'/></r>");
  // Mode 2 clears the node's own attributes first. The bare word sets nothing, hence S_FALSE, yet
  // a, old and b.c are gone; the child b keeps its attribute.
  EXPECT_RESULT(node->AttrListSet(Bstr(u"bare"), 2), S_FALSE);
  EXPECT_EQ(Xml(node), u"<r><b c='2'/></r>");

  // A list with a path too deep to make, or a malformed one, changes nothing, not even what stands
  // before that path.
  std::u16string too_deep = u"x=1 ";
  // The loop includes kMaxNodeDepth itself, so the path names one node more than the tree may have
  // below its root.
  for (size_t level = 0; level <= kMaxNodeDepth; ++level) too_deep += u"n::";
  too_deep += u"v=2";
  for (const std::u16string& list :
       {too_deep, std::u16string(u"z=2 a(x)::b=3"), std::u16string(u"b::c=4 n(-1)::v=1 z=2"),
        std::u16string(u"z=2 a::=3")}) {
    for (const int32_t mode : {1, 2}) {
      SCOPED_TRACE(testing::PrintToString(list));
      EXPECT_RESULT(node->AttrListSet(Bstr(list), mode), E_INVALIDARG);
      EXPECT_EQ(Xml(node), u"<r><b c='2'/></r>");
    }
  }
}

TEST(CoXMLNode, CopiesAttributesByMode) {
  ComPtr<IQAttributes> source;
  // The clone takes the attributes without the child, and holds them in a node named m_attributes.
  ASSERT_OK(Node(u"<s a=2 b=2><child/></s>")->AttrClone(source.Put()));
  // Source and target are the same here, so clearing the target first, as mode 2 does, must not
  // lose what is to be copied.
  EXPECT_OK(source->AttrCopyFrom(source.Get(), 2));
  EXPECT_EQ(Xml(Query<IQNode>(source)), u"<m_attributes a='2' b='2'/>");

  // The index is the mode. 0 adds only what is absent, so a stays 1; 1 also overwrites, so a
  // becomes 2; 2 replaces the whole set, so c goes too.
  const char16_t* expected[] = {u"<t a='1' c='1' b='2'/>", u"<t a='2' c='1' b='2'/>",
                                u"<t a='2' b='2'/>"};
  for (int mode = 0; mode < 3; ++mode) {
    const ComPtr<IQNode> target = Node(u"<t a=1 c=1/>");
    EXPECT_OK(target->AttrCopyFrom(source.Get(), mode));
    EXPECT_EQ(Xml(target), expected[mode]);
  }
}

TEST(CoXMLNode, EditsTheTree) {
  const ComPtr<IQNode> root = Node(u"<r><a><b/></a></r>");
  ComPtr<IQNode> added, copy;
  ASSERT_OK(root->NodeAdd(Bstr(u"a::b"), Bstr(u"second"), added.Put()));
  // The copy is taken before the renaming and removal below, and at the end must still show both b
  // nodes.
  ASSERT_OK(root->NodeClone(copy.Put()));
  EXPECT_OK(added->NodeNameSet(Bstr(u"c")));
  EXPECT_EQ(Child(root, u"a::c"), added);
  // The number counts among nodes of the same name. After the renaming one b is left, which is
  // b(0).
  EXPECT_RESULT(root->NodeGet(Bstr(u"a::b(1)"), false, nullptr), kNotFound);

  Bstr path;
  EXPECT_OK(added->NodePathGet(path.Put(), nullptr));
  EXPECT_EQ(path.View(), u"a::c");
  // A path is counted from the root when no node is given, and from the given node otherwise: a::c
  // turns into c.
  EXPECT_OK(added->NodePathGet(path.Put(), Child(root, u"a").Get()));
  EXPECT_EQ(path.View(), u"c");

  // With false the node takes the attributes and content of y but keeps its own name, c.
  EXPECT_OK(added->NodeXmlSet(Bstr(u"<y n=1>z</y>"), false));
  EXPECT_OK(root->NodeRemove(Bstr(u"a::b")));
  EXPECT_RESULT(root->NodeRemove(Bstr(u"a::b")), S_FALSE);
  EXPECT_EQ(Xml(root), u"<r><a><c n='1'>z</c></a></r>");
  EXPECT_OK(Child(root, u"a::c")->NodeDetach());
  EXPECT_EQ(Xml(root) + Xml(added), u"<r><a/></r><c/>");
  EXPECT_EQ(Xml(copy), u"<r><a><b/><b>second</b></a></r>");
}

TEST(CoXMLNode, AddsNoNodeBelowTheDeepestLevel) {
  const ComPtr<IQNode> root = Node(u"<r/>");
  std::u16string deepest = u"n";
  // The first n is level 1, so the path ends exactly at kMaxNodeDepth. One more level answers
  // E_FAIL, while a malformed path answers E_INVALIDARG.
  for (size_t level = 1; level < kMaxNodeDepth; ++level) deepest += u"::n";
  EXPECT_OK(root->NodeAdd(Bstr(deepest), nullptr, nullptr));
  EXPECT_RESULT(root->NodeAdd(Bstr(deepest + u"::n"), nullptr, nullptr), E_FAIL);
  for (const std::u16string_view path : {u"", u"a::", u"n(-1)"}) {
    EXPECT_RESULT(root->NodeAdd(Bstr(path), nullptr, nullptr), E_INVALIDARG);
  }
}

TEST(CoXMLNode, TakesXmlWholeOrNotAtAll) {
  const ComPtr<IQNode> root = Node(u"<r><a k=1><old/></a></r>");
  const ComPtr<IQNode> a = Child(root, u"a");
  const ComPtr<IQNode> old = Child(a, u"old");
  // The tags are left open; the parser accepts elements that are still open at the end of the
  // text.
  const auto nested = [](size_t levels) {
    std::u16string xml;
    while (levels-- > 0) xml += u"<n>";
    return xml;
  };
  // The node lies one level below the root, so this reaches one level too deep.
  for (const std::u16string& text :
       {std::u16string(u"text"), std::u16string(u"</a><"), u"<b x=1>" + nested(kMaxNodeDepth)}) {
    EXPECT_RESULT(a->NodeXmlSet(Bstr(text), true), E_INVALIDARG);
    EXPECT_EQ(Xml(root), u"<r><a k='1'><old/></a></r>");
  }
  ComPtr<IQNode> parent;
  EXPECT_OK(old->NodeParentGet(parent.Put()));

  // With true the node takes the name b as well. It stays the same object, so the pointer a still
  // stands for it, while its former child loses its parent.
  EXPECT_OK(a->NodeXmlSet(Bstr(u"<b j=2><new/></b>"), true));
  EXPECT_EQ(Xml(root), u"<r><b j='2'><new/></b></r>");
  EXPECT_OK(Child(root, u"b::new")->NodeParentGet(parent.Put()));
  EXPECT_EQ(parent, a);
  EXPECT_RESULT(old->NodeParentGet(parent.Put()), S_FALSE);
  // The outermost n stands for the node itself, at level 1, so the innermost one lies exactly at
  // the limit.
  EXPECT_OK(a->NodeXmlSet(Bstr(nested(kMaxNodeDepth)), false));
  EXPECT_EQ(Xml(root).substr(0, 12), u"<r><b><n><n>");
}

// Covers three ways to lose a parent: removal by path, clearing of the parent, and the end of the
// whole tree.
TEST(CoXMLNode, AChildThatOutlivesItsPlaceHasNoParent) {
  ComPtr<IQNode> root = Node(u"<r><removed/><cleared><x/></cleared><orphan/></r>");
  const ComPtr<IQNode> children[] = {Child(root, u"removed"), Child(root, u"cleared::x"),
                                     Child(root, u"orphan")};
  ComPtr<IQNode> parent;
  EXPECT_OK(children[0]->NodeParentGet(parent.Put()));
  EXPECT_EQ(parent, root);

  root->NodeRemove(Bstr(u"removed"));
  EXPECT_RESULT(children[0]->NodeParentGet(parent.Put()), S_FALSE);
  Child(root, u"cleared")->NodeClear(false);
  EXPECT_RESULT(children[1]->NodeParentGet(parent.Put()), S_FALSE);
  // The orphan was never taken out of the tree. Holding a child does not keep its parent alive.
  root.Reset();
  EXPECT_RESULT(children[2]->NodeParentGet(parent.Put()), S_FALSE);
  EXPECT_RESULT(children[2]->NodeDetach(), S_FALSE);
}

// The values of q are the names of its children, s borrows them through select_from, and u does
// the same with the list of t. The heir describes p anew, and the loner turns inheritance off.
constexpr std::u16string_view kDescribed =
    uR"(
  <r>
    <attributes_info>
      <p type=int default=5 min=1 max=9>help</p>
      <q><a cost=3>first</a><b/></q>
      <s select_from=q/>
      <t values=x|y/>
      <u select_from=t/>
    </attributes_info>
    <heir><attributes_info><p default=6/><v/></attributes_info><grandchild/></heir>
    <loner><attributes_info inherit=false><w/></attributes_info></loner>
  </r>)";

TEST(PropDescriptions, AnswerEachItem) {
  const ComPtr<IQNode> root = Node(kDescribed);
  const std::tuple<const char16_t*, eQInfoType, const char16_t*> cases[] = {
      {u"p", eQIT_Help, u"help"},  {u"p", eQIT_Type, u"int"},   {u"p", eQIT_Min, u"1"},
      {u"p", eQIT_Max, u"9"},      {u"p", eQIT_Values, u""},    {u"q", eQIT_Values, u"a|b"},
      {u"s", eQIT_Values, u"a|b"}, {u"u", eQIT_Values, u"x|y"}, {u"none", eQIT_Help, u""},
  };
  for (const auto& [name, type, expected] : cases) EXPECT_EQ(Info(root, name, type), expected);
  EXPECT_RESULT(root->AttrInfoGet(Bstr(u"p"), eQIT_Node, nullptr), E_INVALIDARG);

  Bstr text;
  BOOL found = true;
  // S_FALSE and a false found tell that the attribute is not set, though the text still receives
  // the described default.
  EXPECT_RESULT(root->AttrGetOrDefault(Bstr(u"p"), &found, text.Put()), S_FALSE);
  EXPECT_FALSE(found);
  EXPECT_EQ(text.View(), u"5");
  EXPECT_OK(root->AttrOptionInfoGet(Bstr(u"s"), Bstr(u"a"), Bstr(u"cost"), text.Put()));
  EXPECT_EQ(text.View(), u"3");
  EXPECT_RESULT(root->AttrOptionInfoGet(Bstr(u"q"), Bstr(u"c"), nullptr, text.Put()), S_FALSE);
}

// Of the root's three child elements two are counted, as attributes_info is hidden.
TEST(PropDescriptions, AreHiddenAndInheritedFromOneLevelUp) {
  const ComPtr<IQNode> root = Node(kDescribed);
  int32_t count = 0;
  Bstr name;
  EXPECT_OK(root->NodeChildGetCount(&count));
  EXPECT_EQ(count, 2);
  EXPECT_OK(root->NodeChildGetByIndex(0, name.Put(), nullptr));
  EXPECT_EQ(name.View(), u"heir");

  // The parent's p, q, s, t and u come first, then the node's own p and v. The repeated p stays in
  // the list, and a lookup by name finds the node's own, with default 6.
  EXPECT_EQ(DescribedNames(Child(root, u"heir")), u"pqstupv");
  EXPECT_EQ(DescribedNames(Child(root, u"heir::grandchild")), u"pv");
  EXPECT_EQ(DescribedNames(Child(root, u"loner")), u"w");
  EXPECT_EQ(Info(Child(root, u"heir"), u"p", eQIT_Default), u"6");
  EXPECT_EQ(Info(Child(root, u"heir"), u"t", eQIT_Values), u"x|y");
  EXPECT_EQ(Info(Child(root, u"loner"), u"t", eQIT_Values), u"");
}

}  // namespace
}  // namespace verdiq
