#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "platform/thread.h"

namespace verdiq {
namespace {

// As a tracked lock meets the module's slot when a static destructor takes it at unload: destroyed,
// and its number given to a slot made later.
TEST(ThreadSlot, OneThatIsGoneReadsAndWritesNothingOfTheSlotMadeAfterIt) {
  alignas(ThreadSlot) std::byte storage[sizeof(ThreadSlot)];
  auto* gone = new (storage) ThreadSlot;
  ASSERT_TRUE(gone->IsValid());
  ASSERT_TRUE(gone->Set(1));
  gone->~ThreadSlot();

  ThreadSlot next;
  ASSERT_TRUE(next.Set(42));
  EXPECT_FALSE(gone->IsValid());
  EXPECT_EQ(gone->Get(), 0u);
  EXPECT_FALSE(gone->Set(7));
  EXPECT_EQ(next.Get(), 42u);
}

}  // namespace
}  // namespace verdiq
