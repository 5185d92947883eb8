/*
 * Checks that names hash and match without regard to case, and that lookups stay right as entries
 * are added, removed and renamed.
 */
#include "foundation/named_value_array.h"

#include <gtest/gtest.h>

namespace verdiq {
namespace {

// The values come from a separate implementation of the hash.
TEST(NameHash64, MixesEveryLaneAndFoldsCase) {
  EXPECT_EQ(NameHash64(u""), 0xD5CE0FC12638C9ACU);
  EXPECT_EQ(NameHash64(u"Detect.Max_Keys"), 0xD0997899582B206EU);
  EXPECT_EQ(NameHash64(u"ABCDEFGHIJKLMNOPQRSTUVWX"), 0x591744612FA1E72CU);
}

TEST(NamedValueArray, NamesAreUniqueInAnyCase) {
  NamedValueArray<int> array;
  EXPECT_TRUE(array.AddIfAbsent(u"width", 1));
  EXPECT_FALSE(array.AddIfAbsent(u"Width", 2));
  array.Set(u"height", 3);
  array.Set(u"WIDTH", 4);
  ASSERT_EQ(array.size(), 2U);
  // Set replaces the value but keeps the spelling that came first.
  EXPECT_EQ(array[0].name, u"width");
  EXPECT_EQ(array[0].value, 4);
  EXPECT_EQ(array.At(2), nullptr);
  EXPECT_EQ(array.At(-1), nullptr);

  EXPECT_TRUE(array.Remove(u"Width"));
  EXPECT_FALSE(array.Remove(u"Width"));
  // Removal moved height down to index 0, and the lookup must follow it.
  EXPECT_EQ(array.Find(u"height"), &array[0].value);
}

TEST(NamedValueArray, RepeatedNamesKeepTheirOrderThroughRemovalAndRenaming) {
  NamedValueArray<int> array;
  for (const char16_t* name : {u"key", u"other", u"key", u"key"})
    array.Append(name, static_cast<int>(array.size()));
  const auto keys = [&] {
    std::vector<int> values;
    while (const int* value = array.Find(u"key", values.size())) values.push_back(*value);
    return values;
  };
  EXPECT_EQ(keys(), (std::vector{0, 2, 3}));
  array.RemoveAt(0);
  EXPECT_EQ(keys(), (std::vector{2, 3}));
  // Matches count by position and not by when they got the name: the renamed entry, value 1,
  // stands first and so comes before 2 and 3.
  array.RenameAt(0, u"KEY");
  array.RenameAt(1, u"Key");
  EXPECT_EQ(keys(), (std::vector{1, 2, 3}));
  EXPECT_EQ(array.Find(u"other"), nullptr);
}

}  // namespace
}  // namespace verdiq
