// What becomes of shared memory when processes fork, exit, are killed or run short.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "../frame_doubles.h"
#include "platform/handle_holder.h"
#include "platform/shared_memory.h"
#include "support/linux/child_process.h"

namespace verdiq {
namespace {

namespace fs = std::filesystem;

fs::path PathOf(uint64_t id) { return fs::path("/dev/shm") / SharedMemoryName(id).data(); }

// Whether the buffer keeps its name. Another process's sweep may have locked it to remove it, but
// not yet removed it: it lets go only once the name is gone, so wait for that and look again.
bool StaysNamed(const fs::path& buffer) {
  const HandleHolder file(open(buffer.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsValid()) return false;
  struct stat status = {};
  // LOCK_SH waits while another process holds the exclusive lock. The open descriptor keeps the
  // file alive even after its name is removed, so a link count of 0 is what tells that it is gone.
  return flock(file.Get(), LOCK_SH) == 0 && fstat(file.Get(), &status) == 0 && status.st_nlink > 0;
}

// The buffers that a process has made, whose ids carry its own.
std::set<fs::path> BuffersOf(pid_t process) {
  // The process id sits above the low 32 bits of the id. Cutting the last eight characters drops
  // the hexadecimal digits of those bits, so the rest matches whatever they hold.
  const std::string prefix = PathOf(uint64_t{0x51} << 56 | uint64_t(process) << 32).string();
  std::set<fs::path> buffers;
  for (const auto& entry : fs::directory_iterator("/dev/shm")) {
    if (entry.path().string().starts_with(prefix.substr(0, prefix.size() - 8)) && StaysNamed(entry))
      buffers.insert(entry);
  }
  return buffers;
}

int CountBuffersOf(pid_t process) { return static_cast<int>(BuffersOf(process).size()); }

class SharedMemoryOnLinux : public testing::Test {
 protected:
  TestFrame NewFrame() { return MakeFrame(*factory_, eQFCC_ARGB32, 24, 16, Coordinates); }

  // Must be declared before frame_, whose initializer calls NewFrame and so needs the factory.
  const ComPtr<IQFrames_I> factory_ = MakeFactory();
  const TestFrame frame_ = NewFrame();
};

TEST_F(SharedMemoryOnLinux, IsOpenToItsUserAloneAndGoesWithItsFactory) {
  // Other factories may give up idle buffers meanwhile, so only new ones count.
  const auto count_new = [before = BuffersOf(getpid())] {
    std::set<fs::path> buffers = BuffersOf(getpid());
    for (const fs::path& old : before) buffers.erase(old);
    return buffers.size();
  };
  {
    // The factory is a temporary, so past this statement the test holds only the frame. Leaving
    // the block drops that too, and the new names must go.
    const TestFrame frame = MakeFrame(*MakeFactory(), eQFCC_ARGB32, 4, 4, Coordinates);
    EXPECT_EQ(fs::status(PathOf(BufferIdOf(frame))).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(count_new(), 3u);
  }
  EXPECT_EQ(count_new(), 0u);
}

TEST_F(SharedMemoryOnLinux, AnExitWithoutReleasingRemovesTheOwnBuffersOnly) {
  // The child ends with exit, which flushes stdio; output still buffered at the fork would be
  // printed twice.
  fflush(nullptr);
  const pid_t child = StartChild([&]() -> bool {
    const TestFrame frame = NewFrame();
    // Runs the exit handlers but not the destructors of locals, so the frame is never released.
    exit(CountBuffersOf(getpid()) == 3 ? 0 : 1);
  });
  EXPECT_TRUE(Succeeds(child));
  EXPECT_EQ(CountBuffersOf(child), 0);
  // The child inherited this frame as well, and its exit must leave the parent's buffer alone.
  EXPECT_TRUE(fs::exists(PathOf(BufferIdOf(frame_))));
}

TEST_F(SharedMemoryOnLinux, TheNextBufferRemovesWhatAKilledProcessLeftButNotALiveOnes) {
  // An id without the 0x51 in its top byte, on a file that nobody locks: the sweep must leave it,
  // as the fs::remove at the end confirms by returning true.
  const fs::path foreign = PathOf(0x7F0000000000 + getpid());
  close(open(foreign.c_str(), O_CREAT | O_RDWR, 0600));
  const pid_t child = StartChild([&] {
    const TestFrame frame = NewFrame();
    return raise(SIGSTOP) == 0;
  });
  // WUNTRACED returns once the child has stopped itself, by which time its frame exists.
  waitpid(child, nullptr, WUNTRACED);
  const auto make_buffer_elsewhere = [] {
    return Succeeds(StartChild([] { return SharedMemory::New()->Create(512) == S_OK; }));
  };

  EXPECT_TRUE(make_buffer_elsewhere());
  EXPECT_EQ(CountBuffersOf(child), 3);
  kill(child, SIGKILL);
  // Waits for the death itself, as kill only sends the signal.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(make_buffer_elsewhere());
  EXPECT_EQ(CountBuffersOf(child), 0);
  EXPECT_TRUE(fs::remove(foreign));
}

TEST_F(SharedMemoryOnLinux, AForkedChildDoesNotDrawOnTheParentsPool) {
  EXPECT_TRUE(Succeeds(StartChild([&]() -> bool {
    const TestFrame frame = NewFrame();
    // Skips the exit handlers, which belong to the test program.
    _exit(frame.Pixels()[0] == 7 ? 0 : 1);
  })));
  ComPtr<IQFrame_I> spare;
  // 1536 is 24 * 16 * 4, the size of the child's frame, so a shared pool could hand out the block
  // in which the child wrote a 7.
  ASSERT_OK(factory_->FramesAlloc(1536, 0, nullptr, spare.Put()));
  EXPECT_EQ(TestFrame(spare).Pixels()[0], 0);
}

TEST_F(SharedMemoryOnLinux, LiveFramesCostNoDescriptors) {
  const auto descriptors = [] {
    // The iterator's own descriptor is in both counts and cancels out.
    return std::distance(fs::directory_iterator("/proc/self/fd"), {});
  };
  const auto before = descriptors();
  std::vector<TestFrame> frames;
  for (int i = 0; i < 200; ++i) frames.push_back(NewFrame());
  EXPECT_EQ(descriptors(), before);
}

TEST_F(SharedMemoryOnLinux, AShortageIsAResultCodeAndLeavesNothing) {
  EXPECT_TRUE(Succeeds(StartChild([&] {
    // Set in a child, because a lowered hard limit cannot be raised again without privilege.
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    ComPtr<IQFrame_I> frame;
    return factory_->FramesAlloc(8192, 0, nullptr, frame.Put()) == E_OUTOFMEMORY &&
           CountBuffersOf(getpid()) == 0;
  })));
}

TEST_F(SharedMemoryOnLinux, EveryPageIsReservedBeforeItIsTouched) {
  const auto memory = SharedMemory::New();
  ASSERT_OK(memory->Create(1 << 20));
  struct stat status = {};
  ASSERT_EQ(stat(PathOf(memory->id()).c_str(), &status), 0);
  // st_blocks counts units of 512 bytes, so 1 MiB needs 2048. A file that was only given a length
  // would show fewer.
  EXPECT_GE(status.st_blocks * 512, 1 << 20);
}

}  // namespace
}  // namespace verdiq
