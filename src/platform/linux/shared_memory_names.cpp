#include "platform/linux/shared_memory_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <string_view>

#include "platform/shared_memory.h"

namespace verdiq {
namespace {

constexpr char kSharedMemoryFolder[] = "/dev/shm";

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

}  // namespace

SharedMemoryFile::SharedMemoryFile(uint64_t id, int flags)
    : handle_(shm_open(PosixName(id), O_RDWR | flags, S_IRUSR | S_IWUSR)) {}

bool SharedMemoryFile::Hold() const { return LockWhileNamed(descriptor(), LOCK_SH); }

void RemoveSharedMemoryName(uint64_t id) { shm_unlink(PosixName(id)); }

void RemoveIfAbandoned(uint64_t id) {
  if (!IsProposedSharedMemoryId(id)) return;
  const SharedMemoryFile file(id, 0);
  if (file && LockWhileNamed(file.descriptor(), LOCK_EX)) RemoveSharedMemoryName(id);
}

void RemoveAllAbandoned() {
  DIR* folder = opendir(kSharedMemoryFolder);
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) RemoveIfAbandoned(IdOfFile(entry->d_name));
  closedir(folder);
}

// A search visits every buffer, so one for each new buffer would make n frames cost n².
void RemoveAllAbandonedWhenDue() {
  using Clock = std::chrono::steady_clock;
  constexpr int kPausePerSearch = 4;
  static std::atomic<Clock::time_point> due;

  const Clock::time_point start = Clock::now();
  if (start < due.load()) return;
  RemoveAllAbandoned();
  const Clock::time_point end = Clock::now();
  due = end + (end - start) * kPausePerSearch;
}

}  // namespace verdiq
