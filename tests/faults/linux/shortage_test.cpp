// A system that runs out of shared memory or disk space, or kills a process in the middle of a
// write.
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "faults/stage.h"
#include "platform/idle_memory.h"
#include "platform/registry.h"
#include "support/linux/child_process.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// While it lasts, no file and no shared memory of this process grows beyond `bytes`.
class SizeLimit {
 public:
  // Lowers only the soft limit. The hard one stays, because a process without privileges could not
  // raise it again and the destructor could not restore the old state. The limit holds for the
  // whole process, other threads included.
  explicit SizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    const rlimit limit = {bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_;
};

// The limit ends when this returns, so whatever the test writes afterwards is not held back by it.
HRESULT UnderLimit(rlim_t bytes, const auto& call) {
  const SizeLimit limit(bytes);
  return call();
}

TEST(FullSharedMemory, FailsWhatNeedsABufferAndNothingElse) {
  for (const Operation& operation : OperationsOnAFrame()) {
    SCOPED_TRACE(operation.name);
    Stage stage;
    const TestFrame frame = stage.NewFrame();
    const std::string before = stage.Contents();
    // An idle buffer could serve the operation without any new shared memory, and the shortage
    // would go unnoticed.
    ReleaseIdleMemory();
    const auto run = [&] { return operation.run(stage, frame); };
    if (operation.use & Operation::kNeedsBuffer) {
      EXPECT_RESULT(UnderLimit(0, run), E_OUTOFMEMORY);
      EXPECT_EQ(stage.Contents(), before);
      // The same call succeeds once there is room, so both branches arrive at the contents that
      // are compared below.
      EXPECT_OK(run());
    } else {
      EXPECT_OK(UnderLimit(0, run));
    }
    EXPECT_EQ(stage.Contents(), UndisturbedResult(operation));
  }
}

TEST(FullSharedMemory, CostsAThreadedKeyerOnlyTheFramesOfThatTime) {
  Stage stage;
  stage.keyer.Set(u"output.thread", u"true");
  const auto receive = [&] { return stage.keyer.Receive(stage.own.Get(), &stage.made); };
  ReleaseIdleMemory();
  // The limit is declared in the loop's head, so it stays in force for all three calls and ends
  // with the loop.
  for (const SizeLimit limit(0); const int call : {1, 2, 3})
    EXPECT_RESULT(receive(), S_FALSE) << call;
  receive();  // The third frame may have come before or after the relief.
  EXPECT_OK(receive());
}

TEST(FullSharedMemory, TheIdleBuffersOfEveryPoolGiveWay) {
  Stage stage;
  ComPtr<IQFrame> frame;
  // One of the host's pool and one of the module's, whose frames are gone.
  const uint64_t of_host = BufferIdOf(stage.NewFrame());
  ASSERT_OK(stage.editor->KeyDetect(nullptr, stage.made_preview.Put()));
  // The exchange takes the preview out of the stage, and the temporary that holds it goes at the
  // end of this statement. Only the id is left, and the buffer is idle.
  const uint64_t of_module = BufferIdOf(std::exchange(stage.made_preview, nullptr));
  const auto exists = [](uint64_t id) { return SUCCEEDED(SharedMemory::New()->Open(id)); };
  ASSERT_TRUE(exists(of_host) && exists(of_module));

  // A new pool has no idle buffer of its own. Under a limit of 0 even one byte cannot be had, but
  // the attempt must first make the other two pools give up theirs.
  const auto third_pool = MakeFactory();
  EXPECT_RESULT(
      UnderLimit(0, [&] { return third_pool->FramesAllocVideo(1, nullptr, frame.Put()); }),
      E_OUTOFMEMORY);
  EXPECT_FALSE(exists(of_host));
  EXPECT_FALSE(exists(of_module));
}

// The limit's signal keeps its default action, which would end the process.
TEST(FailingWrite, LeavesTheOldFileOfEveryKindOfSave) {
  Stage stage;
  const auto picture = [&](BSTR path) { return stage.own->FrameVideoSaveToFile(path); };
  // The inner lambda copies `params`, since the parameter is gone by the time the save runs, while
  // the stage is held by reference and has to outlive the table.
  const auto key_as = [&](std::u16string_view params) {
    return [&, params](BSTR path) {
      return stage.keyer.persist->PersistSaveToFile(nullptr, path, Bstr(params));
    };
  };
  const std::pair<std::u16string_view, std::function<HRESULT(BSTR)>> saves[] = {
      {u"a.bmp", picture},
      {u"a.png", picture},
      {u"a.jpg", picture},
      {u"a.tif", picture},
      {u"a.gif", picture},
      {u"new.wav", [&](BSTR path) { return stage.own->FrameAudioSaveToFile(path, false); }},
      {u"more.wav", [&](BSTR path) { return stage.own->FrameAudioSaveToFile(path, true); }},
      {u"ansi.xml", key_as(u"unicode=false")},
      {u"wide.xml", key_as(u"unicode=true")},
  };
  for (const auto& entry : saves) {
    SCOPED_TRACE(testing::PrintToString(entry.first));
    const TempFolder folder;
    const Bstr path(folder / entry.first);
    const auto save = [&] { return entry.second(path); };
    ASSERT_OK(save());
    const std::string old = ReadFileText(path.View());
    // The highest limit that must still fail. A file that is replaced needs all its bytes, so 1000
    // gives 999. The second save to more.wav appends, so its limit lies 7 bytes past the old end,
    // at 1007.
    const rlim_t last_byte = old.size() + (entry.first == u"more.wav" ? 7 : -1);
    for (const rlim_t limit : {rlim_t{0}, rlim_t{20}, last_byte}) {
      EXPECT_RESULT(UnderLimit(limit, save), kFileTooLarge) << limit;
      EXPECT_EQ(ReadFileText(path.View()), old) << limit;
      // The saved file is the only entry, so no draft was left beside it.
      EXPECT_EQ(folder.CountEntries(), 1);
    }
    EXPECT_OK(save());
  }
}

constexpr std::u16string_view kKey = u"Software\\Faults";

std::vector<RegistryValue> Stored() {
  std::vector<RegistryValue> values;
  Require(ReadRegistryKey(Hive::kCurrentUser, kKey, &values));
  return values;
}

TEST(FailingWrite, LeavesTheRegistryAsItWasAndAKeyerCanStillBeMade) {
  const std::vector<RegistryValue> values = {{u"kept", u"text"}};
  ASSERT_OK(WriteRegistryKey(Hive::kCurrentUser, kKey, values));
  const BuiltModule& module = BuiltModule::Shared();
  // Installing has to write to the registry and fails; making a keyer under the same limit must
  // not depend on such a write.
  EXPECT_RESULT(UnderLimit(20, [&] { return module.Install(true, u"user"); }), kFileTooLarge);
  EXPECT_OK(UnderLimit(20, [&] { return module.Create<IVerdiq>(CLSID_Verdiq) ? S_OK : E_FAIL; }));
  EXPECT_EQ(Stored(), values);
  ASSERT_OK(DeleteRegistryKey(Hive::kCurrentUser, kKey));
}

TEST(KilledWriter, LeavesTheRegistryWholeAndUnlocked) {
  // The first and last value carry the same number, with a long text between them. A write that
  // was cut off in the middle would show two different numbers or fewer than three values.
  const auto write = [](uint32_t number) {
    const RegistryValue values[] = {
        {u"first", number}, {u"filling", std::u16string(20'000, u'x')}, {u"last", number}};
    return WriteRegistryKey(Hive::kCurrentUser, kKey, values);
  };
  for (int round = 0; round < 20; ++round) {
    // This write also shows that the writer killed in the round before has left no lock behind.
    ASSERT_OK(write(0));
    const pid_t writer = StartChild([&] {
      for (uint32_t number = 1; SUCCEEDED(write(number));) ++number;
      return false;
    });
    // The delay grows from 0 to 13.3 milliseconds (19 times 700 microseconds), so that the kill
    // meets the writer at different points of its work.
    std::this_thread::sleep_for(std::chrono::microseconds(round * 700));
    kill(writer, SIGKILL);
    EXPECT_FALSE(Succeeds(writer));
    const std::vector<RegistryValue> values = Stored();
    ASSERT_EQ(values.size(), 3u);
    // Which number is found does not matter, only that both ends agree. This relies on the values
    // coming back in the order in which they were written.
    EXPECT_EQ(values.front().data, values.back().data);
  }
  // The next write also clears away a dead writer's draft.
  ASSERT_OK(DeleteRegistryKey(Hive::kCurrentUser, kKey));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(getenv("VERDIQ_REGISTRY_DIR")), {}),
            1);
}

}  // namespace
}  // namespace verdiq
