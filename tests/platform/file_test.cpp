/*
 * Writes, reads and opens real files in a fresh temporary folder for each test, checking both the
 * resulting bytes and the exact result codes.
 */
#include "platform/file.h"

#include "support/check.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

using namespace std::string_view_literals;

TEST(File, AWholeFileIsReplacedAndLeavesNoDraft) {
  const TempFolder folder;
  const std::u16string path = folder / u"gr\u00FCn.bin";
  ASSERT_OK(WriteWholeFile(path, {BytesOf("a long old content"sv)}));
  // The new content is shorter than the old, so leftover bytes would show, and it comes in two
  // pieces that must be joined in order.
  ASSERT_OK(WriteWholeFile(path, {BytesOf("new"sv), BytesOf("er"sv)}));
  EXPECT_EQ(ReadFileText(path), "newer");
  EXPECT_EQ(folder.CountEntries(), 1);
}

TEST(File, FailuresHaveTheSameCodesOnBothSystems) {
  const TempFolder folder;
  WriteFileText(folder / u"five", "12345");
  std::vector<uint8_t> bytes;
  EXPECT_RESULT(ReadWholeFile(folder / u"absent", &bytes), kFileNotFound);
  EXPECT_RESULT(ReadWholeFile(folder / u"five", &bytes, 4), kFileTooLarge);
  EXPECT_RESULT(ReadWholeFile(folder.Path().u16string(), &bytes), kAccessDenied);
  EXPECT_RESULT(WriteWholeFile(folder / u"absent/file", {}), kPathNotFound);

  File file;
  ASSERT_OK(file.Open(folder / u"five", File::Mode::kRead));
  uint8_t two[2];
  EXPECT_OK(file.ReadAt(3, two));
  // Of five bytes, two at offset 3 end exactly at the end; at offset 4 only one is left.
  EXPECT_RESULT(file.ReadAt(4, two), kEndOfData);
}

}  // namespace
}  // namespace verdiq
