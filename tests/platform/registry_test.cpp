/*
 * Writes keys under one branch of the current user's hive, reads them back and deletes them,
 * checking values, result codes and how far a deletion reaches. The keys outlive the process
 * unless deleted, so each test removes the ones it wrote.
 */
#include "platform/registry.h"

#include <algorithm>

#include "support/check.h"

namespace verdiq {
namespace {

constexpr Hive kUser = Hive::kCurrentUser;

TEST(Registry, ValuesOfEachTypeSurviveAndNamesHaveNoCase) {
  const std::vector<RegistryValue> written = {
      {u"", u"default"},
      {u"[a=%41]", u"two\r\nlines \u20AC %0041"},
      {u"dword", uint32_t{0xFFFFFFFF}},
      {u"qword", uint64_t{1} << 40},
      // Lone surrogates, some of which stand for bytes
      // that would read as characters side by side.
      {u"caf\xDCE9", u"\xDCC3\xDCA9 \xD800\xDCE2\xDC82 \u00E9t\u00E9"},
      {u"\xDFFF\xDC80", u"\xDCF0\xDC9F\xDC98\xDC80!"}};
  ASSERT_OK(WriteRegistryKey(kUser, u"Software\\VerdiqTest\\Types", written));
  std::vector<RegistryValue> read;
  ASSERT_OK(ReadRegistryKey(kUser, u"software\\VERDIQTEST\\types", &read));
  // Values may come back in any order, but names and data must match exactly, including the
  // spelling of the names as written.
  EXPECT_TRUE(std::is_permutation(read.begin(), read.end(), written.begin(), written.end()));

  // A name that differs only in case replaces the existing value, so the lookup of "dword" below
  // finds 5.
  const RegistryValue changed[] = {{u"DWORD", uint32_t{5}}};
  ASSERT_OK(WriteRegistryKey(kUser, u"Software\\VerdiqTest\\Types", changed));
  uint32_t number = 0;
  EXPECT_OK(RegQueryDword(kUser, u"Software\\VerdiqTest\\Types", u"dword", &number));
  EXPECT_EQ(number, 5u);
  // The unnamed value exists but holds text, which is a different failure from a missing one.
  EXPECT_RESULT(RegQueryDword(kUser, u"Software\\VerdiqTest\\Types", u"", &number), kInvalidData);
  EXPECT_OK(DeleteRegistryKey(kUser, u"Software\\VerdiqTest\\Types"));
}

TEST(Registry, DeletingAKeyTakesItsSubkeysButNotItsNeighbours) {
  ASSERT_OK(WriteRegistryKey(kUser, u"Software\\VerdiqTest\\a\\below", {}));
  // This name starts with the whole path of the key deleted below; matching by prefix without the
  // separator would take it too.
  ASSERT_OK(WriteRegistryKey(kUser, u"Software\\VerdiqTest\\ab", {}));
  std::vector<RegistryValue> values;
  // Writing only the subkey has created its parent, which can be read although it was given no
  // values.
  EXPECT_OK(ReadRegistryKey(kUser, u"Software\\VerdiqTest\\a", &values));
  EXPECT_OK(DeleteRegistryKey(kUser, u"Software\\VerdiqTest\\a"));
  EXPECT_RESULT(DeleteRegistryKey(kUser, u"Software\\VerdiqTest\\a"), S_FALSE);
  EXPECT_RESULT(ReadRegistryKey(kUser, u"Software\\VerdiqTest\\a\\below", &values), kFileNotFound);
  EXPECT_OK(DeleteRegistryKey(kUser, u"Software\\VerdiqTest\\ab"));
}

}  // namespace
}  // namespace verdiq
