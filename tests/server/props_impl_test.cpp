// IQProps, as both classes of the module answer it.
#include <gtest/gtest.h>

#include <regex>

#include "server/built_module.h"
#include "support/check.h"

namespace verdiq {
namespace {

// Every test gets a fresh key object from the shared module, so properties set in one test are not
// seen in another.
class ObjectProps : public testing::Test {
 protected:
  HRESULT Set(std::u16string_view name, std::u16string_view value) {
    return props_->PropsSet(Bstr(name), Bstr(value));
  }

  // S_FALSE is a success code, so an absent property has to be told apart by comparing with S_OK.
  // A null string must go with S_FALSE and a non-null one, even if empty, with S_OK. The marker
  // "(absent)" keeps the two cases distinct for the tests.
  std::u16string Get(std::u16string_view name) {
    Bstr value;
    const HRESULT result = props_->PropsGet(Bstr(name), value.Put());
    EXPECT_EQ(result, value.Get() ? S_OK : S_FALSE);
    return result == S_OK ? std::u16string(value.View()) : u"(absent)";
  }

  // "name=value" for each property and "name/text" for each node.
  std::vector<std::u16string> Enumerate(std::u16string_view node) {
    int32_t count = 0;
    EXPECT_OK(props_->PropsGetCount(Bstr(node), &count));
    std::vector<std::u16string> entries;
    // Runs one step past each end on purpose. With two entries the indexes are -1, 0, 1 and 2, and
    // the first and last of them must answer kInvalidIndex.
    for (int32_t index = -1; index <= count; ++index) {
      Bstr name, value;
      // Starts as true in each round, so a call that forgot to write it for a plain property would
      // show up as "name/" instead of "name=".
      BOOL is_node = true;
      const HRESULT result =
          props_->PropsGetByIndex(Bstr(node), index, name.Put(), value.Put(), &is_node);
      EXPECT_EQ(result, index >= 0 && index < count ? S_OK : kInvalidIndex);
      if (result != S_OK) continue;
      entries.push_back(
          std::u16string(name.View()).append(is_node ? u"/" : u"=").append(value.View()));
    }
    return entries;
  }

  // The key object starts without properties.
  const ComPtr<IQProps> props_ = BuiltModule::Shared().Create<IQProps>(CLSID_QKey);
};

using Entries = std::vector<std::u16string>;

// Only "::" makes a path, so the dot in detect.blocks is part of a plain name. Setting a::b turns
// the property a into a node, and its value x lives on as the node's text. Properties are listed
// before nodes, which is why a moves behind detect.blocks.
TEST_F(ObjectProps, APropertyThatBecomesANodeKeepsItsValue) {
  EXPECT_OK(Set(u"a", u"x"));
  EXPECT_OK(Set(u"detect.blocks", u"32"));
  EXPECT_OK(Set(u"a::b", u"1"));
  EXPECT_EQ(Enumerate(u""), (Entries{u"detect.blocks=32", u"a/x"}));
  EXPECT_EQ(Get(u"a"), u"x");
  // Names match without regard to case. The empty value clears the node's text but not its
  // attributes, and a node without text reads as those attributes, with a leading space.
  EXPECT_OK(Set(u"A", u""));
  EXPECT_EQ(Get(u"a"), u" b='1'");
  EXPECT_EQ(Get(u"a::c"), u"(absent)");
}

// The empty name takes a list of name=value pairs or XML, and reads back as XML. An empty text
// empties the tree, and the text that was read earlier restores it, so output is valid input.
TEST_F(ObjectProps, AnEmptyNameStandsForTheWholeTree) {
  EXPECT_OK(Set(u"", u"a=1 b::c=2"));
  const std::u16string xml = Get(u"");
  EXPECT_EQ(xml, u"<q-props a='1'>\r\n\t<b c='2'/>\r\n</q-props>");
  EXPECT_OK(Set(u"", u""));
  EXPECT_EQ(Get(u""), u"<q-props/>");
  EXPECT_OK(Set(u"", xml));
  EXPECT_EQ(Get(u"b::c"), u"2");
}

TEST_F(ObjectProps, RemovesPropertiesBeforeNodes) {
  // The name a stands for both an attribute and a child. The first removal takes the attribute,
  // the second the child, and the third finds nothing and is refused.
  Set(u"", u"<r a=1 b=2><a/><c/></r>");
  EXPECT_OK(props_->PropsRemove(Bstr(u"a")));
  EXPECT_EQ(Enumerate(u""), (Entries{u"b=2", u"a/", u"c/"}));
  EXPECT_OK(props_->PropsRemove(Bstr(u"a")));
  EXPECT_RESULT(props_->PropsRemove(Bstr(u"a")), E_INVALIDARG);
  EXPECT_OK(props_->PropsRemove(Bstr(u"_ALL_nodes_")));
  EXPECT_EQ(Enumerate(u""), Entries{u"b=2"});
  EXPECT_OK(props_->PropsRemove(Bstr(u"_all_props_")));
  EXPECT_EQ(Enumerate(u""), Entries{});
}

TEST_F(ObjectProps, FactsAboutTheModuleCannotBeOverridden) {
  const auto narrow = [&](std::u16string_view name) {
    // The result is ignored: the set may be refused or taken, as long as the value read afterwards
    // is still the module's own.
    Set(name, u"forged");
    const std::u16string text = Get(name);
    // Narrows unit by unit, which is right for ASCII alone. A module path with other characters
    // would not survive it.
    return std::string(text.begin(), text.end());
  };
  const std::regex version(R"(\d+\.\d+\.\d+\.\d+)");
  EXPECT_TRUE(std::regex_match(narrow(u"DLL-version"), version));
  EXPECT_TRUE(std::regex_match(narrow(u"dll-file-version"), version));
  // The layout of __DATE__ followed by __TIME__, in which a day below ten is padded with a space;
  // hence the choice of space or digit.
  EXPECT_TRUE(
      std::regex_match(narrow(u"dll-date"), std::regex(R"(\w{3} [ \d]\d \d{4} \d\d:\d\d:\d\d)")));
  const std::filesystem::path path = narrow(u"dll-path");
  EXPECT_TRUE(path.is_absolute());
  // Compares the files and not the spelling, as one file can be reached by several paths.
  EXPECT_TRUE(std::filesystem::equivalent(path, BuiltModule::Path()));
}

// Descriptions of three properties, in two forms. The options of mode are child elements, each
// with its help as text. The others pack theirs into one string: "a, b;;c" has three, split at
// commas and semicolons, and "x y||z" has two, split at bars with the space kept. Empty pieces
// don't count.
constexpr std::u16string_view kDescribed =
    uR"(
  <r mode=slow other=1><attributes_info>
    <mode>How<fast>Quick</fast><slow>Careful</slow></mode>
    <list values='a, b;;c'/>
    <bars values='x y||z'/>
  </attributes_info></r>)";

// While descriptions are enumerated they replace the real contents: other and attributes_info
// vanish, and list and bars appear though neither has a value. Setting _info_enum_ to false brings
// the real tree back, without listing the switch itself, and clearing it restores the
// descriptions.
TEST_F(ObjectProps, EnumeratesDescriptionsWhereThereAreAny) {
  Set(u"", kDescribed);
  const Entries described = {u"mode=slow", u"list=", u"bars="};
  EXPECT_EQ(Enumerate(u""), described);
  Set(u"_info_enum_", u"false");
  EXPECT_EQ(Enumerate(u""), (Entries{u"mode=slow", u"other=1", u"attributes_info/"}));

  Bstr name, value;
  // The node name _info_ reaches the descriptions directly. Index 1 is list, whose value is null
  // and not empty because it was never set. Index 3 is past the end, and the answer expected here
  // is E_INVALIDARG, where Enumerate expects kInvalidIndex.
  EXPECT_OK(props_->PropsGetByIndex(Bstr(u"_info_"), 1, name.Put(), value.Put(), nullptr));
  EXPECT_EQ(name.View(), u"list");
  EXPECT_EQ(value.Get(), nullptr);
  EXPECT_RESULT(props_->PropsGetByIndex(Bstr(u"_info_"), 3, nullptr, nullptr, nullptr),
                E_INVALIDARG);
  Set(u"_info_enum_", u"");
  EXPECT_EQ(Enumerate(u""), described);
}

TEST_F(ObjectProps, OffersTheDescribedValuesAsOptions) {
  Set(u"", kDescribed);
  for (const auto& [name, expected] :
       {std::pair{u"mode", 2}, {u"list", 3}, {u"bars", 2}, {u"other", 0}}) {
    int32_t count = -1;
    EXPECT_OK(props_->PropsOptionGetCount(Bstr(name), &count));
    EXPECT_EQ(count, expected);
  }
  Bstr option, help;
  EXPECT_OK(props_->PropsInfoGet(Bstr(u"mode"), eQIT_Help, help.Put()));
  EXPECT_EQ(help.View(), u"How");
  EXPECT_OK(props_->PropsOptionGetByIndex(Bstr(u"bars"), 0, option.Put(), help.Put()));
  EXPECT_EQ(option.View(), u"x y");
  EXPECT_RESULT(props_->PropsOptionSetByIndex(Bstr(u"mode"), 2), kInvalidIndex);
  EXPECT_OK(props_->PropsOptionSetByIndex(Bstr(u"mode"), 0));

  // Starts at a number that is no valid answer, so the 0 must have been written by the call.
  // Option 0 is fast, set by index just above.
  int32_t index = 9;
  EXPECT_OK(props_->PropsOptionGet(Bstr(u"mode"), &index, option.Put(), help.Put()));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(help.View(), u"Quick");
  // Unlike names, values are compared with case: FAST matches no option, which is a success with
  // index -1. A property with no value at all is an error instead.
  Set(u"mode", u"FAST");
  EXPECT_OK(props_->PropsOptionGet(Bstr(u"mode"), &index, nullptr, nullptr));
  EXPECT_EQ(index, -1);
  EXPECT_RESULT(props_->PropsOptionGet(Bstr(u"list"), nullptr, nullptr, nullptr), kFileNotFound);
}

// Names end up in XML, so one that would be parsed differently on the way back has to be refused.
// Position matters: "a/b" may name a property, but in "a/b::c" it would name an element, where the
// slash is not allowed. The same goes for "x::a--" and "a--::v".
TEST_F(ObjectProps, StoresOnlyNamesThatReadBackAsThemselves) {
  const std::u16string_view readable[] = {u"a/b", u"a;b", u"<a", u"x::a--", u"x-y::a.b::c"};
  for (const std::u16string_view name : readable) EXPECT_OK(Set(name, u"1"));
  const std::u16string xml = Get(u"");
  const std::u16string_view unreadable[] = {
      u"with space", u"q=1",    u"tab\tname", u"it's",   u"say\"",  u"a>b",   u"a b::c", u"a'::c",
      u"a/b::c",     u"a=b::c", u"!--c::v",   u"![x::v", u"?pi::v", u"br::v", u"TAB::v", u"a--::v"};
  for (const std::u16string_view name : unreadable) {
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_RESULT(Set(name, u"2"), E_INVALIDARG);
  }
  // A refused path must not leave behind nodes made for its leading parts.
  EXPECT_EQ(Get(u""), xml);

  const ComPtr<IQProps> reloaded = BuiltModule::Shared().Create<IQProps>(CLSID_QKey);
  ASSERT_OK(reloaded->PropsSet(Bstr(u""), Bstr(xml)));
  for (const std::u16string_view name : readable) {
    Bstr value;
    EXPECT_OK(reloaded->PropsGet(Bstr(name), value.Put())) << testing::PrintToString(name);
    EXPECT_EQ(value.View(), u"1");
  }
}

// Leading zeros are harmless, so key(01) is index 1 and its b is what key(1) reads at the end.
// Signs, spaces, hexadecimal and an empty index are refused. So is 4294967296, which would wrap to
// 0 in 32 bits and hit another child.
TEST_F(ObjectProps, AChildIndexIsPlainDecimalDigits) {
  EXPECT_OK(Set(u"n::key(1)::v", u"a"));
  EXPECT_OK(Set(u"n::key(01)::v", u"b"));
  const std::u16string before = Get(u"");
  for (const std::u16string_view path :
       {u"n::key(-1)::v", u"n::key(+1)::v", u"n::key( 1)::v", u"n::key(1 )::v", u"n::key()::v",
        u"n::key(0x1)::v", u"n::key(4294967296)::v", u"n::v(-1)"}) {
    SCOPED_TRACE(testing::PrintToString(path));
    EXPECT_RESULT(Set(path, u"c"), E_INVALIDARG);
    // Nor does a list that holds such a path set the others. In a list a space ends the name.
    if (path.find(u' ') == path.npos) {
      // The good pair z=2 comes first, so setting pairs one by one would leave z in the tree, and
      // the comparison after the loop would show it.
      EXPECT_RESULT(Set(u"", u"z=2 " + std::u16string(path) + u"=3"), E_INVALIDARG);
    }
  }
  EXPECT_EQ(Get(u""), before);
  EXPECT_EQ(Enumerate(u"n"), (Entries{u"key/", u"key/"}));
  EXPECT_EQ(Get(u"n::key(1)::v"), u"b");
}

// Of each class: a settings text that is not taken must not cost the settings that were there.
TEST(WholeTreeProps, ARefusedTextChangesNothing) {
  // Builds depth opening tags and closes none: a depth of 3 gives "<a b=1><a><a>". The attribute b
  // would betray a tree that was taken in part.
  const auto nested = [](size_t depth) {
    std::u16string xml = u"<a b=1>";
    for (size_t level = 1; level < depth; ++level) xml += u"<a>";
    return xml;
  };
  const std::u16string refused[] = {u"x=<",        u"a=1 b=<",     u"b=2 <x", u"a=1 <!-- c --> b=2",
                                    nested(5'000), nested(100'000)};
  for (const GUID& clsid : {CLSID_QKey, CLSID_Verdiq}) {
    const auto props = BuiltModule::Shared().Create<IQProps>(clsid);
    ASSERT_OK(props->PropsSet(Bstr(u""), Bstr(u"detect.blocks=32 background=red")));
    Bstr before;
    ASSERT_OK(props->PropsGet(Bstr(u""), before.Put()));
    // Searches instead of comparing the whole text, as the two classes need not hold the same
    // other properties. It makes sure there is something to lose before the refusals begin.
    ASSERT_NE(before.View().find(u"background='red'"), std::u16string_view::npos);
    for (const std::u16string& text : refused) {
      // Cut to 20 characters, because the deepest text has about 300,000.
      SCOPED_TRACE(testing::PrintToString(text.substr(0, 20)));
      EXPECT_RESULT(props->PropsSet(Bstr(u""), Bstr(text)), E_INVALIDARG);
      Bstr after;
      ASSERT_OK(props->PropsGet(Bstr(u""), after.Put()));
      EXPECT_EQ(after.View(), before.View());
    }
  }
}

// Where several arguments are missing, the expected code shows which check wins. The getters and
// counters report the null output pointer, PropsInfoGet reports the null name, and an option of no
// property is simply an index out of range. "a::" fails for its empty last part, and "a" because
// no such node exists.
TEST_F(ObjectProps, RefusesMissingArguments) {
  int32_t count = 0;
  EXPECT_RESULT(props_->PropsSet(nullptr, nullptr), E_INVALIDARG);
  EXPECT_RESULT(Set(u"a::", u"1"), E_INVALIDARG);
  EXPECT_RESULT(props_->PropsGet(nullptr, nullptr), E_POINTER);
  EXPECT_RESULT(props_->PropsGetCount(nullptr, nullptr), E_POINTER);
  EXPECT_RESULT(props_->PropsGetCount(Bstr(u"a"), &count), E_INVALIDARG);
  EXPECT_RESULT(props_->PropsRemove(nullptr), E_INVALIDARG);
  EXPECT_RESULT(props_->PropsInfoGet(nullptr, eQIT_Help, nullptr), E_INVALIDARG);
  EXPECT_RESULT(props_->PropsOptionGetCount(nullptr, nullptr), E_POINTER);
  EXPECT_RESULT(props_->PropsOptionGetByIndex(nullptr, 0, nullptr, nullptr), kInvalidIndex);
}

}  // namespace
}  // namespace verdiq
