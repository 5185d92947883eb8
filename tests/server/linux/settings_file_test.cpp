// The user's settings file as people and other programs write it.
#include <cstdlib>

#include "platform/registry.h"
#include "server/built_module.h"
#include "support/system.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// Writes a settings file by hand, lets new keyers read it and add their defaults, and then
// compares the file's bytes. The fixture points the registry folder at a temporary one while a
// test runs, and a test writes its file before it makes the first keyer. Lines that a keyer cannot
// read, unusual bytes and old escapes must come through unchanged; the file changes only by added
// defaults and by values set under a name.
constexpr const char* kVariable = "VERDIQ_REGISTRY_DIR";

class SettingsFile : public testing::Test {
 protected:
  SettingsFile() { SetEnvironment(kVariable, folder_.Path()); }
  ~SettingsFile() override { SetEnvironment(kVariable, usual_folder_); }

  std::u16string File() const { return folder_ / u"user.registry"; }

 private:
  // Members are initialized before the constructor's body runs, so this holds the value from
  // before the change. The folder is removed after the destructor's body has put that value back.
  const std::string usual_folder_ = std::getenv(kVariable);
  const TempFolder folder_;
};

size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  // Counts matches inside longer lines as well; a test that means a whole line has to add the line
  // breaks to the part.
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(SettingsFile, KeepsTheLinesThatTheKeyerDoesNotRead) {
  const std::vector<std::string_view> unread = {"; written by hand", "bin=binary:00ff", "a note",
                                                "x=dword:twelve", "other=binary:01"};
  // The line endings are mixed, and the second section belongs to another program.
  WriteFileText(File(),
                "; written by hand\n"
                "[Software\\Vantrel\\Tesmora\\Verdiq]\r\n"
                "bin=binary:00ff\r\n"
                "detect.blocks=dword:20\n"
                "a note\n"
                "x=dword:twelve\n"
                "\n"
                "[Software\\Other]\n"
                "other=binary:01\n");
  // The second keyer reads what the first one wrote, so a default or a kept line that was added
  // again would be counted twice.
  for (int keyer = 0; keyer < 2; ++keyer) {
    Bstr blocks;
    const auto props = BuiltModule::Shared().Create<IQProps>(CLSID_Verdiq);
    ASSERT_OK(props->PropsGet(Bstr(u"detect.blocks"), blocks.Put()));
    EXPECT_EQ(blocks.View(), u"20");
  }
  const std::string text = ReadFileText(File());
  EXPECT_EQ(Occurrences(text, "process.threads=dword:2"), 1u) << text;
  for (const std::string_view line : unread) EXPECT_EQ(Occurrences(text, line), 1u) << line;

  // A value set under the same name replaces the one that could not be read.
  const RegistryValue replaced[] = {{u"bin", u"text"}, {u"x", uint32_t{12}}};
  // The section is named in lower case here and must still be found, not added a second time.
  ASSERT_OK(WriteRegistryKey(Hive::kCurrentUser, u"software\\vantrel\\tesmora\\verdiq", replaced));
  const std::string edited = ReadFileText(File());
  EXPECT_EQ(Occurrences(edited, "bin=binary:00ff"), 0u);
  EXPECT_EQ(Occurrences(edited, "x=dword:twelve"), 0u);
  EXPECT_EQ(Occurrences(edited, "bin=text:text\n"), 1u) << edited;
  EXPECT_EQ(Occurrences(edited, "a note\n"), 1u);
  EXPECT_EQ(Occurrences(edited, "other=binary:01\n"), 1u);
}

TEST_F(SettingsFile, GivesBackTheBytesOfEachLineAndWritesCharactersAsTheyAre) {
  // A lone E9 byte is not valid UTF-8, 0048 would become 48 if the number were written anew, and
  // %00E9 would turn into the character itself. Each line must keep its exact bytes.
  const std::string_view kept[] = {
      "note=text:caf\xE9 (Latin-1)",  "badname\xFF=text:", "background=text:caf\xE9",
      "label=text:\xC3\xA9t\xC3\xA9", "count=dword:0048",  "old=text:%00E9t%00E9"};
  std::string file = "[Software\\Vantrel\\Tesmora\\Verdiq]\n";
  for (const std::string_view line : kept) file.append(line).append("\n");
  // Numbers written as text stay text.
  file += "caf\xE9=text:5\n\xC3\xA9t\xC3\xA9=text:1\n";
  WriteFileText(File(), file);
  for (int keyer = 0; keyer < 2; ++keyer) {
    // Also the escapes that files of earlier versions hold.
    Bstr old;
    ASSERT_OK(
        BuiltModule::Shared().Create<IQProps>(CLSID_Verdiq)->PropsGet(Bstr(u"old"), old.Put()));
    EXPECT_EQ(old.View(), u"\u00E9t\u00E9");
  }

  const std::string text = ReadFileText(File());
  for (const std::string_view line : kept) {
    // With a line break on both sides the whole line has to match; the section's header supplies
    // the break before the first one.
    EXPECT_EQ(Occurrences(text, "\n" + std::string(line) + "\n"), 1u) << line;
  }
  EXPECT_EQ(Occurrences(text, "\ncaf\xE9=text:5\n"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "\n\xC3\xA9t\xC3\xA9=text:1\n"), 1u) << text;
}

std::u16string KeyerProp(std::u16string_view name) {
  Bstr value;
  // Each call makes a new keyer, which reads the file again and may add to it.
  EXPECT_OK(BuiltModule::Shared().Create<IQProps>(CLSID_Verdiq)->PropsGet(Bstr(name), value.Put()));
  return std::u16string(value.View());
}

TEST_F(SettingsFile, TheKeyerAddsTheMissingDefaultsAndLeavesEveryLineThatItReads) {
  // The large numbers are the limits: 2^64 - 1, 2^63 and 2^32 - 1. Settings stored under another
  // type than their default's, such as the text 32, are used and left as they are. Output.Thread
  // differs in case but counts as present, so no default is added for it.
  const std::string_view stored[] = {"version=text:5",
                                     "big=qword:7",
                                     "max=qword:18446744073709551615",
                                     "half=qword:9223372036854775808",
                                     "small=dword:4294967295",
                                     "zero=qword:0",
                                     "detect.blocks=text:32",
                                     "detect.key_diff=qword:1",
                                     "process.threads=qword:3",
                                     "background=text:red",
                                     "Output.Thread=dword:0"};
  std::string file = "[Software\\Vantrel\\Tesmora\\Verdiq]\n";
  for (const std::string_view line : stored) file.append(line).append("\n");
  WriteFileText(File(), file);
  EXPECT_EQ(KeyerProp(u"detect.blocks"), u"32");
  EXPECT_EQ(KeyerProp(u"process.threads"), u"3");
  // The whole file is compared: the old lines in their old order, then the three missing defaults
  // once, although two keyers have been made.
  const std::string with_defaults =
      file + "detect.threshold=dword:16\ndetect.max_keys=dword:1\nkeying.borders=text:\n\n";
  EXPECT_EQ(ReadFileText(File()), with_defaults);
}

TEST_F(SettingsFile, AFileThatBeginsWithAByteOrderMarkIsReadAndKeepsIt) {
  const std::string_view start =
      "\xEF\xBB\xBF[Software\\Vantrel\\Tesmora\\Verdiq]\n"
      "detect.blocks=dword:20\n";
  WriteFileText(File(), start);
  EXPECT_EQ(KeyerProp(u"detect.blocks"), u"20");
  const std::string text = ReadFileText(File());
  EXPECT_TRUE(text.starts_with(start)) << text;
  // If the mark were taken as part of the first line, the header would not be recognized and the
  // defaults would go into a second section.
  EXPECT_EQ(Occurrences(text, "[Software\\Vantrel\\Tesmora\\Verdiq]"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "process.threads=dword:2\n"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "\xEF\xBB\xBF"), 1u);
}

}  // namespace
}  // namespace verdiq
