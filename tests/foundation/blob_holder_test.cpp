/*
 * Checks how a CBLOBHolder keeps, fills and drops its bytes as its size changes, and how
 * BlobCopyIn is bounded by both the block and the source.
 */
#include "foundation/blob_holder.h"

#include <numeric>

#include "support/check.h"
#include "support/system.h"

namespace verdiq {
namespace {

TEST(BlobHolder, ShrinksInPlaceAndGrowsWithItsContent) {
  CBLOBHolder<> block;
  ASSERT_OK(block.Allocate(100));
  EXPECT_EQ(ToAddress(block.GetPtr()) % 16, 0);
  std::iota(block.GetPtr(), block.GetPtr() + 100, uint8_t{1});

  // S_FALSE tells that the old block stays. GetPtr goes by its 100 bytes and not by the length of
  // 50, so byte 99 can still be read.
  EXPECT_RESULT(block.Allocate(50), S_FALSE);
  EXPECT_EQ(block.GetLength(), 50u);
  EXPECT_EQ(*block.GetPtr(99), 100);
  EXPECT_EQ(block.GetPtr(100), nullptr);
  EXPECT_RESULT(block.SetLength(101), E_INVALIDARG);

  ASSERT_OK(block.ResizeFill(160, 7));
  EXPECT_EQ(block.GetSize(), 160u);
  EXPECT_EQ(*block.GetPtr(49), 50);
  EXPECT_EQ(std::count(block.GetPtr(50), block.GetPtr() + 160, 7), 110);
}

TEST(BlobHolder, SizesNear4GiBAreOutOfMemory) {
  // Cut to 32 bits, 0x100000010 would pass as 16.
  for (const uint64_t size : {0xFFFFFFE1ull, 0xFFFFFFFFull, 0x100000010ull, ~0ull}) {
    CBLOBHolder<> block;
    ASSERT_OK(block.Allocate(32));
    EXPECT_RESULT(block.ResizeFill(size, 0), E_OUTOFMEMORY);
    EXPECT_EQ(block.GetPtr(), nullptr);
    EXPECT_EQ(block.GetLength(), 0u);
  }
}

TEST(BlobHolder, CopyInStopsAtTheLengthAndReportsAFault) {
  ComPtr<CBLOBHolder<>> block;
  ASSERT_OK(CBLOBHolder<>::CreateAllocated(&block, 8));
  const FencedMemory source(4);
  std::fill_n(source.Data(), 4, 9);
  // From offset 4 only four of the 100 bytes fit, just what the source has.
  EXPECT_OK(BlobCopyIn(*block, source.Data(), 100, 4));
  EXPECT_EQ(*block->GetPtr(3), 0);
  EXPECT_EQ(*block->GetPtr(7), 9);
  EXPECT_RESULT(BlobCopyIn(*block, source.Data(), 8), kAccessDenied);
}

}  // namespace
}  // namespace verdiq
