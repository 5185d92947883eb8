// What other processes, and the limits of this one, do to files, the registry and streams.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/file.h"
#include "platform/registry.h"
#include "platform/unicode.h"
#include "support/check.h"
#include "support/linux/child_process.h"
#include "support/temp_folder.h"
#include "verdiq/com_ptr.h"

namespace verdiq {
namespace {

TEST(RegistryFile, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr uint32_t kWrites = 40;
  // Each child makes 40 separate one-value writes to the same key. The prefixes keep the names
  // apart, a0 to a39 and b0 to b39, so all 80 values remain only if no write discards what the
  // other process has just stored.
  const auto writer = [](const std::string& prefix) {
    return StartChild([&] {
      for (uint32_t i = 0; i < kWrites; ++i) {
        const RegistryValue value[] = {{Utf8ToUtf16(prefix + std::to_string(i)), i}};
        if (FAILED(WriteRegistryKey(Hive::kCurrentUser, u"Race", value))) return false;
      }
      return true;
    });
  };
  // The braced list starts both children before the loop waits for the first; starting each one
  // inside the loop would run them in turn, without a race.
  for (const pid_t child : {writer("a"), writer("b")}) EXPECT_TRUE(Succeeds(child));
  std::vector<RegistryValue> values;
  ASSERT_OK(ReadRegistryKey(Hive::kCurrentUser, u"Race", &values));
  EXPECT_EQ(values.size(), 2 * kWrites);
}

TEST(File, AWriteThatFailsHalfwayLeavesTheOldFile) {
  const TempFolder folder;
  WriteFileText(folder / u"file", "old");
  EXPECT_TRUE(Succeeds(StartChild([&] {
    // By default this signal ends the process at the size limit. Ignored, it lets the write fail
    // with an error that can be reported.
    signal(SIGXFSZ, SIG_IGN);
    // Set in the child, because a process without privileges can't raise a hard limit again. The
    // 200 bytes cross it halfway, after data may already have been written.
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    return WriteWholeFile(folder / u"file", {BytesOf(std::string(200, 'x'))}) == kFileTooLarge;
  })));
  EXPECT_EQ(ReadFileText(folder / u"file"), "old");
  EXPECT_EQ(folder.CountEntries(), 1);
}

TEST(HandleHolder, RefusesTheHandleItHoldsAndClosesTheOneItReplaces) {
  HandleHolder holder(open("/dev/null", O_RDONLY));
  const int first = holder.Get();
  EXPECT_RESULT(holder.Attach(first), E_INVALIDARG);
  // The refused call must leave the descriptor open; fcntl gives -1 for a closed one.
  EXPECT_NE(fcntl(first, F_GETFD), -1);
  EXPECT_OK(holder.Attach(kNoHandle));
  EXPECT_EQ(fcntl(first, F_GETFD), -1);
}

TEST(MarshalToken, IsGoodOnceAndOnlyInItsOwnProcess) {
  ComPtr<IStream> stream;
  ComPtr<IStream> object;
  ASSERT_OK(CreateStreamOnHGlobal(nullptr, true, stream.Put()));
  ASSERT_OK(CreateStreamOnHGlobal(nullptr, true, object.Put()));
  ASSERT_OK(CoMarshalInterface(stream.Get(), IID_IUnknown, object.Get(), MSHCTX_LOCAL, nullptr,
                               MSHLFLAGS_NORMAL));
  const auto redeem = [&] {
    // Reading the token moves the stream position, so each attempt has to start from the
    // beginning.
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    return CoReleaseMarshalData(stream.Get());
  };
  // The child goes first, while the token is still unspent: its refusal then comes from being
  // another process, and the success that follows shows that the refusal did not use the token up.
  EXPECT_TRUE(Succeeds(StartChild([&] { return redeem() == CO_E_OBJNOTCONNECTED; })));
  EXPECT_OK(redeem());
  EXPECT_RESULT(redeem(), CO_E_OBJNOTCONNECTED);
}

}  // namespace
}  // namespace verdiq
