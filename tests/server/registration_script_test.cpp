/*
 * Parses registration scripts, writes their keys to the real registry, removes them again and
 * compares what is left. Parse has to succeed before Register and Unregister, which both work on
 * the parsed script in the hive they are given. Malformed scripts must already fail in Parse.
 */
#include "server/registration_script.h"

#include "support/check.h"

namespace verdiq {
namespace {

constexpr Hive kHive = Hive::kCurrentUser;
using Values = std::vector<RegistryValue>;

TEST(RegistrationScript, ReplacesItsOwnKeysAndLeavesSharedOnes) {
  const std::u16string shared = std::u16string(kClassesKey) + u"\\VerdiqTests";
  const Values foreign = {{u"", u"foreign"}};
  ASSERT_OK(WriteRegistryKey(kHive, shared + u"\\Other", foreign));
  ASSERT_OK(WriteRegistryKey(kHive, shared + u"\\{Own}\\Stale", foreign));

  // Holds a quote, a brace, a keyword and a percent sign: a substituted value must stay text and
  // never be read as script.
  const std::u16string hostile_path = u"/it's } ForceRemove Other { 100%";
  RegistrationScript script;
  ASSERT_OK(
      script.Parse(uR"(HKCR { NoRemove VerdiqTests {
                               ForceRemove {Own} = s 'two words' { val Path = s '<%MODULE%>' }
                             } })",
                   {{u"MODULE", hostile_path}}));
  ASSERT_OK(script.Register(kHive));
  Values values;
  ASSERT_OK(ReadRegistryKey(kHive, shared + u"\\{Own}", &values));
  EXPECT_EQ(values, (Values{{u"", u"two words"}, {u"Path", u'<' + hostile_path + u'>'}}));
  // ForceRemove clears the old key with its subkeys before writing, so Stale is gone.
  EXPECT_RESULT(ReadRegistryKey(kHive, shared + u"\\{Own}\\Stale", &values), kFileNotFound);

  ASSERT_OK(script.Unregister(kHive));
  EXPECT_RESULT(ReadRegistryKey(kHive, shared + u"\\{Own}", &values), kFileNotFound);
  EXPECT_OK(ReadRegistryKey(kHive, shared + u"\\Other", &values));
  // NoRemove keeps the shared key through Unregister, so the test deletes it itself.
  DeleteRegistryKey(kHive, shared);
}

TEST(RegistrationScript, RefusesMalformedText) {
  for (const char16_t* text :
       {u"", u"HKLM { }", u"HKCR { A {", u"HKCR { } }", u"HKCR { '' }", u"HKCR { A = d 1 }",
        u"HKCR { A = s 'open }", u"HKCR { val A }", u"HKCR { %UNKNOWN% }"}) {
    EXPECT_RESULT(RegistrationScript().Parse(text, {}), kInvalidData)
        << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace verdiq
