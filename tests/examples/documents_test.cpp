// The code in the documents works.
#include <filesystem>
#include <vector>

#include "support/check.h"
#include "support/temp_folder.h"
#include "verdiq/verdiq.h"

namespace verdiq {
namespace {

namespace fs = std::filesystem;

TEST(Documents, TheHostingGuidesSamplesRunInOrder) {
  const TempFolder folder;
  const fs::path before = fs::current_path();
  fs::current_path(folder.Path());
#include "guide_samples.inc"
  fs::current_path(before);

  EXPECT_NE(ReadFileText(folder / u"key.xml").find("<m_config"), std::string::npos);
  EXPECT_TRUE(preview);
  EXPECT_OK(key->KeyRawGet(&record, nullptr));
  EXPECT_EQ(record.bColorCancel, 1);
}

TEST(Documents, TheReadmeShowsTheMinimalHostAsItIsBuilt) {
  const fs::path root = VERDIQ_SOURCE_DIR;
  const std::string host = ReadFileText((root / "examples/minimal.cpp").u16string());
  ASSERT_FALSE(host.empty());
  EXPECT_NE(ReadFileText((root / "README.md").u16string()).find(host), std::string::npos);
}

}  // namespace
}  // namespace verdiq
