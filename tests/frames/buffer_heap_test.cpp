/*
 * Exercises shared memory buffers that are found by id, and the heap that lends and recycles them.
 * The first tests allocate and open buffers directly and look at the size word in front of the
 * payload. The heap tests borrow a buffer, note its id, return it and see from later ids whether
 * it was reused. An id can be opened for as long as some holder keeps its buffer, which also shows
 * when the heap has let go of one.
 */
#include "frames/buffer_heap.h"

#include <algorithm>
#include <set>
#include <thread>

#include "support/frame_fixtures.h"

namespace verdiq {
namespace {

// Returns a reference into the shared mapping, so a test can overwrite the size that other views
// will read.
uint32_t& HeaderOf(const IPCBuffer& buffer) {
  return *reinterpret_cast<uint32_t*>(buffer.payload() - IPCBuffer::kHeaderSize);
}

// The view closes on return, so asking does not prolong the buffer's life.
bool Exists(uint64_t id) {
  IPCBuffer view;
  return IPC::OpenBuffer(view, id) == S_OK;
}

TEST(SharedBuffer, HeaderAndPayloadFillWholeUnitsOf512) {
  // The 32 bytes of header count towards the total: 480 + 32 is exactly 512, while 481 + 32 spills
  // into a second unit.
  for (const auto& [size, total] : {std::pair{1u, 512u}, {480, 512}, {481, 1024}, {1000, 1536}}) {
    IPCBuffer buffer;
    ASSERT_OK(IPC::AllocBuffer(buffer, size));
    EXPECT_EQ(HeaderOf(buffer), total);
    EXPECT_EQ(buffer.payload_size(), total - 32);
  }
}

TEST(SharedBuffer, KeepsItsMappingOnlyWhenThePayloadIsLargeEnough) {
  IPCBuffer buffer;
  ASSERT_OK(IPC::AllocBuffer(buffer, 100));
  const uint64_t id = buffer.id();
  ASSERT_OK(IPC::AllocBuffer(buffer, 480));
  EXPECT_EQ(buffer.id(), id);
  ASSERT_OK(IPC::AllocBuffer(buffer, 500));
  EXPECT_GE(buffer.payload_size(), 500u);
}

TEST(SharedBuffer, LivesAsLongAsAnyHolder) {
  IPCBuffer creator;
  IPCBuffer view;
  ASSERT_OK(IPC::AllocBuffer(creator, 100));
  const uint64_t id = creator.id();
  ASSERT_OK(IPC::OpenBuffer(view, id));
  creator.payload()[5] = 42;
  creator = {};
  EXPECT_EQ(view.payload()[5], 42);
  EXPECT_TRUE(Exists(id));
  view = {};
  EXPECT_RESULT(IPC::OpenBuffer(view, id), kFileNotFound);
}

TEST(SharedBuffer, AHeaderThatLiesIsRefused) {
  IPCBuffer buffer;
  ASSERT_OK(IPC::AllocBuffer(buffer, 100));
  // 0 and 31 are smaller than the header itself, and the other two exceed the 512 bytes that were
  // allocated.
  for (const uint32_t claimed : {0u, 31u, 1u << 20, UINT32_MAX}) {
    HeaderOf(buffer) = claimed;
    IPCBuffer view;
    EXPECT_RESULT(IPC::OpenBuffer(view, buffer.id()), kInvalidData) << claimed;
    EXPECT_EQ(view.payload(), nullptr);
  }
}

class BufferHeap : public testing::Test {
 protected:
  IPCBuffer* Get(uint32_t size, size_t count = 1) {
    IPCBuffer* buffer = nullptr;
    Require(heap_.GetBuffer(size, &buffer, count));
    return buffer;
  }

  // The id of the buffer that a request gets.
  uint64_t GetAndReturn(uint32_t size, size_t count = 1) {
    IPCBuffer* buffer = Get(size, count);
    const uint64_t id = buffer->id();
    Require(heap_.ReturnFrame(buffer));
    return id;
  }

  IPCBufferHeap heap_;
};

TEST_F(BufferHeap, ReusesABufferOfUpToTwiceTheSize) {
  // 1000 bytes round up to a payload of 1504. That buffer serves requests from 752, its half, to
  // 1504.
  const uint64_t id = GetAndReturn(1000);
  EXPECT_EQ(GetAndReturn(1504), id);
  EXPECT_EQ(GetAndReturn(752), id);
  EXPECT_NE(GetAndReturn(751), id);
  EXPECT_NE(GetAndReturn(1505), id);
  // However much of the smallest buffer is wasted, a new one would be no better.
  EXPECT_EQ(GetAndReturn(4), GetAndReturn(4));
}

TEST_F(BufferHeap, KeepsSparesReadyAndLendsTheOldestFirst) {
  std::vector<uint64_t> ids;
  // With a count of 3, three buffers take turns, so an id comes back on the third request after
  // it.
  for (int i = 0; i < 6; ++i) ids.push_back(GetAndReturn(1000, 3));
  EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ids[i], ids[i + 3]);
}

TEST_F(BufferHeap, ItsThreadTrimsTheSmallestDownToSixteen) {
  std::vector<IPCBuffer*> buffers;
  std::vector<uint64_t> ids;
  for (uint32_t i = 1; i <= 20; ++i) {
    // Twenty distinct sizes, borrowed at once, force twenty buffers.
    ids.push_back(buffers.emplace_back(Get(512 * i))->id());
  }
  for (int i = 0; i < 10; ++i) ASSERT_OK(heap_.ReturnFrame(buffers[i]));
  // Trimming happens on another thread, hence the polling, for up to about ten seconds. Lent
  // buffers count towards the sixteen, so of the ten returned only the four smallest go.
  for (int wait = 0; wait < 2000 && std::ranges::count_if(ids, Exists) > 16; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Exists(ids[i]), i >= 4) << i;
}

TEST_F(BufferHeap, ASteadyStreamSettlesBesideLargerIdleBuffers) {
  // Sixteen large idle buffers already fill the quota. Since trimming starts with the smallest,
  // the stream's own buffers could be dropped and replaced on each frame.
  GetAndReturn(100000, 16);
  std::set<uint64_t> ids;
  for (int frame = 0; frame < 30; ++frame) {
    ids.insert(GetAndReturn(1000, 3));
    heap_.ReleaseFreeFrames();
  }
  EXPECT_LE(ids.size(), 6u);
}

TEST_F(BufferHeap, NeverLendsOneBufferToTwoThreads) {
  std::vector<std::jthread> threads;
  for (uint8_t mark = 1; mark <= 4; ++mark) {
    threads.emplace_back([this, mark] {
      for (uint32_t i = 0; i < 200; ++i) {
        IPCBuffer* buffer = Get(500 << i % 8, 3);
        // Another borrower of the same buffer would overwrite the mark during the yield.
        buffer->payload()[0] = mark;
        std::this_thread::yield();
        EXPECT_EQ(buffer->payload()[0], mark);
        EXPECT_OK(heap_.ReturnFrame(buffer));
      }
    });
  }
}

}  // namespace
}  // namespace verdiq
