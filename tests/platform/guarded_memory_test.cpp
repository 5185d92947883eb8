#include "platform/guarded_memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/system.h"

namespace verdiq {
namespace {

TEST(GuardedMemory, OneByteOverTheEdgeIsSeen) {
  constexpr size_t kSize = 10000;
  const FencedMemory fenced(kSize);
  std::vector<uint8_t> own(kSize + 1, 5);
  EXPECT_TRUE(GuardedCopy(fenced.Data(), own.data(), kSize));
  EXPECT_EQ(fenced.Data()[kSize - 1], 5);
  EXPECT_TRUE(IsWritable(fenced.Data(), kSize));

  EXPECT_FALSE(GuardedCopy(own.data(), fenced.Data(), kSize + 1));
  EXPECT_FALSE(GuardedCopy(fenced.Data(), own.data(), kSize + 1));
  EXPECT_FALSE(IsReadable(fenced.Data(), kSize + 1));
  EXPECT_FALSE(IsReadable(fenced.Data(), SIZE_MAX));
  EXPECT_FALSE(IsReadable(nullptr, 1));
}

TEST(GuardedMemory, ConstantsAreReadableButNotWritable) {
  char* const constant = const_cast<char*>("constant");
  EXPECT_TRUE(IsReadable(constant, 8));
  EXPECT_FALSE(IsWritable(constant, 8));
}

}  // namespace
}  // namespace verdiq
