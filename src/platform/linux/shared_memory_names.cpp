#include "platform/linux/shared_memory_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <string_view>

#include "platform/shared_memory.h"

namespace verdiq {
namespace {

constexpr pid_t kNoProcess = 0;

// The name, without an allocation: this runs in destructors and while the process exits.
class PosixName {
 public:
  explicit PosixName(uint64_t id) { std::ranges::copy(SharedMemoryName(id), text_ + 1); }
  operator const char*() const { return text_; }

 private:
  char text_[1 + sizeof(SharedMemoryName(0))] = "/";
};

// A lock on a file that has lost its name proves nothing about the name.
bool LockWhileNamed(int descriptor, int kind) {
  struct stat status;
  return flock(descriptor, kind | LOCK_NB) == 0 && fstat(descriptor, &status) == 0 &&
         status.st_nlink > 0;
}

// 0 for a file that is no buffer.
uint64_t IdOfFile(std::string_view name) {
  uint64_t id = 0;
  if (name.starts_with(kSharedMemoryPrefix)) {
    std::from_chars(name.data() + kSharedMemoryPrefix.size(), name.data() + name.size(), id, 16);
  }
  return id;
}

// Answers how many files there were.
int RemoveAbandonedExceptOf(pid_t process) {
  DIR* folder = opendir(kSharedMemoryFolder);
  if (!folder) return 0;
  int files = 0;
  for (; const dirent* entry = readdir(folder); ++files) {
    const uint64_t id = IdOfFile(entry->d_name);
    if (!IsProposedBy(id, process)) RemoveIfAbandoned(id);
  }
  closedir(folder);
  return files;
}

}  // namespace

SharedMemoryFile SharedMemoryFile::Nameless() {
  SharedMemoryFile file;
  file.handle_ = HandleHolder(memfd_create(kSharedMemoryPrefix.data(), MFD_CLOEXEC));
  return file;
}

SharedMemoryFile::SharedMemoryFile(uint64_t id, int flags)
    : handle_(shm_open(PosixName(id), O_RDWR | flags, S_IRUSR | S_IWUSR)) {}

bool SharedMemoryFile::Hold() const { return LockWhileNamed(descriptor(), LOCK_SH); }

void RemoveSharedMemoryName(uint64_t id) { shm_unlink(PosixName(id)); }

SharedMemoryFile RemoveIfAbandoned(uint64_t id) {
  if (!IsProposedSharedMemoryId(id)) return {};
  SharedMemoryFile file(id, 0);
  if (file && LockWhileNamed(file.descriptor(), LOCK_EX)) RemoveSharedMemoryName(id);
  return file;
}

void RemoveAllAbandoned() { RemoveAbandonedExceptOf(kNoProcess); }

// A search lists every buffer, so one for each new buffer would make n frames cost n².
void RemoveAllAbandonedWhenDue() {
  constexpr int kFilesPerCall = 64;
  static std::atomic<pid_t> searcher = kNoProcess;
  static std::atomic<int> calls_to_skip = 0;

  // Before the first search, buffers with our process id may be those of a killed predecessor.
  const pid_t self = getpid();
  const bool first = searcher.exchange(self) != self;
  if (!first && calls_to_skip-- > 0) return;
  calls_to_skip = RemoveAbandonedExceptOf(first ? kNoProcess : self) / kFilesPerCall;
}

}  // namespace verdiq
