/*
 * Copies to and from fenced memory, and probes it, at its exact size and one byte beyond, then
 * probes a string constant.
 */
#include "platform/guarded_memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/system.h"

namespace verdiq {
namespace {

void ExpectEdgeIsSeen(size_t size) {
  const FencedMemory fenced(size);
  // The spare byte makes a copy of size + 1 legal on this side, so only the fence can make it
  // fail.
  std::vector<uint8_t> own(size + 1, 5);
  EXPECT_TRUE(GuardedCopy(fenced.Data(), own.data(), size));
  EXPECT_EQ(fenced.Data()[size - 1], 5);
  EXPECT_TRUE(IsWritable(fenced.Data(), size));

  EXPECT_FALSE(GuardedCopy(own.data(), fenced.Data(), size + 1));
  EXPECT_FALSE(GuardedCopy(fenced.Data(), own.data(), size + 1));
  EXPECT_FALSE(IsReadable(fenced.Data(), size + 1));
  // Address plus size wraps around here, so a plain end comparison would pass it.
  EXPECT_FALSE(IsReadable(fenced.Data(), SIZE_MAX));
  EXPECT_FALSE(IsReadable(nullptr, 1));
}

TEST(GuardedMemory, OneByteOverTheEdgeIsSeenInSmallAndLargeCopies) {
  ExpectEdgeIsSeen(10000);
  ExpectEdgeIsSeen(1000000);
}

TEST(GuardedMemory, ConstantsAreReadableButNotWritable) {
  char* const constant = const_cast<char*>("constant");
  EXPECT_TRUE(IsReadable(constant, 8));
  EXPECT_FALSE(IsWritable(constant, 8));
}

}  // namespace
}  // namespace verdiq
