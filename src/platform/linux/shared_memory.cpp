#include "platform/shared_memory.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/linux/shared_memory_names.h"
#include "platform/result.h"

namespace verdiq {
namespace {

constexpr int kReadWrite = PROT_READ | PROT_WRITE;

class PosixSharedMemory final : public SharedMemory {
 public:
  ~PosixSharedMemory() override;

  HRESULT Create(size_t size) override;
  HRESULT Open(uint64_t id) override;

  static void GiveUpAllNames();

 private:
  HRESULT ClaimNewName(SharedMemoryFile& file);
  void GiveUpName();
  void Enlist(uint64_t id, pid_t creator);
  void Delist();

  pid_t creator_ = 0;  // 0 for memory that was opened.
  PosixSharedMemory* previous_ = nullptr;
  PosixSharedMemory* next_ = nullptr;
};

// All that has a name, for the exit. Names come and go under this lock, so that the exit meets none
// half made or half removed. None of this has a destructor: a host's threads may go on making
// frames while the process ends.
constinit std::mutex list_lock;
PosixSharedMemory* list_head = nullptr;
bool ever_used = false;
bool exiting = false;

// A child must not inherit the lock from a thread that it does not have.
[[gnu::constructor]] void KeepListLockSoundAcrossFork() {
  const auto unlock = [] { list_lock.unlock(); };
  pthread_atfork([] { list_lock.lock(); }, unlock, unlock);
}

// Runs at exit or unloading, after the host's own exit handlers.
[[gnu::destructor]] void LeaveNothingBehind() { PosixSharedMemory::GiveUpAllNames(); }

HRESULT LastSharedMemoryError() {
  const int error = errno;
  const bool shortage = error == ENOSPC || error == ENOMEM || error == EFBIG || error == EDQUOT;
  return shortage ? E_OUTOFMEMORY : LastErrorResult(E_UNEXPECTED);
}

HRESULT ReservePages(const SharedMemoryFile& file, size_t size) {
  // Growing a file past the process's limit would raise a signal that kills it.
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && size > limit.rlim_cur) return E_OUTOFMEMORY;
  do {
    errno = posix_fallocate(file.descriptor(), 0, static_cast<off_t>(size));
  } while (errno == EINTR);
  return errno == 0 ? S_OK : LastSharedMemoryError();
}

PosixSharedMemory::~PosixSharedMemory() {
  if (id_ == 0) return;
  SharedMemoryFile pages;  // Outlives the guard.
  const std::lock_guard guard(list_lock);
  if (data_) munmap(data_, size_);
  pages = RemoveIfAbandoned(id_);
  Delist();
}

HRESULT PosixSharedMemory::Create(size_t size) {
  RemoveAllAbandonedWhenDue();
  SharedMemoryFile file;
  RETURN_IF_FAILED(ClaimNewName(file));
  HRESULT result = ReservePages(file, size);
  if (result == E_OUTOFMEMORY) {
    RemoveAllAbandoned();
    result = ReservePages(file, size);
  }
  RETURN_IF_FAILED(result);
  // One call that maps every page is much cheaper than a fault for each.
  void* data = mmap(nullptr, size, kReadWrite, MAP_SHARED | MAP_POPULATE, file.descriptor(), 0);
  if (data == MAP_FAILED) return LastSharedMemoryError();

  // From here on the mapping alone holds the file's lock, as GiveUpName expects.
  file.Close();
  const std::lock_guard guard(list_lock);
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
  return S_OK;
}

HRESULT PosixSharedMemory::ClaimNewName(SharedMemoryFile& file) {
  constexpr int kAttempts = 1000;
  const std::lock_guard guard(list_lock);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const uint64_t id = ProposeSharedMemoryId();
    file = exiting ? SharedMemoryFile::Nameless() : SharedMemoryFile(id, O_CREAT | O_EXCL);
    if (!file) {
      if (errno == EEXIST) continue;
      return LastSharedMemoryError();
    }
    // Until it is held, another process may take the new name for an abandoned one.
    if (exiting || file.Hold()) {
      Enlist(id, getpid());
      return S_OK;
    }
    RemoveSharedMemoryName(id);
  }
  return kAlreadyExists;
}

HRESULT PosixSharedMemory::Open(uint64_t id) {
  const std::lock_guard guard(list_lock);
  if (id == 0 || exiting) return kFileNotFound;
  RemoveIfAbandoned(id);
  const SharedMemoryFile file(id, 0);
  struct stat status;
  if (!file || fstat(file.descriptor(), &status) != 0) return LastSharedMemoryError();
  // Another user could shrink the file under the mapping, and the next read would be a bus error.
  if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) return kAccessDenied;
  if (status.st_size == 0) return kInvalidData;
  if (!file.Hold()) return kFileNotFound;
  Enlist(id, /*creator=*/0);

  void* data = mmap(nullptr, status.st_size, kReadWrite, MAP_SHARED, file.descriptor(), 0);
  if (data == MAP_FAILED) return LastSharedMemoryError();
  data_ = static_cast<uint8_t*>(data);
  size_ = static_cast<size_t>(status.st_size);
  return S_OK;
}

// Other threads may still be at work on the memory, so it cannot be unmapped. Mapping the same
// pages over it through a descriptor without a lock lets go of the lock alone.
void PosixSharedMemory::GiveUpName() {
  if (!data_) {
    if (creator_ == getpid()) RemoveSharedMemoryName(id_);
  } else if (const SharedMemoryFile file(id_, 0); file) {
    // Past the C library, where ThreadSanitizer would take it for a write to every byte.
    syscall(SYS_mmap, data_, size_, long{kReadWrite}, long{MAP_SHARED | MAP_FIXED},
            long{file.descriptor()}, 0L);
  }
}

void PosixSharedMemory::GiveUpAllNames() {
  // A host that exits from a signal handler may have interrupted the lock's owner.
  constexpr int kPatienceMs = 1000;
  std::unique_lock guard(list_lock, std::defer_lock);
  for (int waited = 0; !guard.try_lock(); ++waited) {
    if (waited == kPatienceMs) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  exiting = true;
  for (PosixSharedMemory* memory = list_head; memory; memory = memory->next_) memory->GiveUpName();
  if (ever_used) RemoveAllAbandoned();
}

void PosixSharedMemory::Enlist(uint64_t id, pid_t creator) {
  id_ = id;
  creator_ = creator;
  next_ = std::exchange(list_head, this);
  if (next_) next_->previous_ = this;
  ever_used = true;
}

void PosixSharedMemory::Delist() {
  (previous_ ? previous_->next_ : list_head) = next_;
  if (next_) next_->previous_ = previous_;
}

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::New() { return std::make_unique<PosixSharedMemory>(); }

uint64_t SharedMemory::Room() {
  struct statvfs status {};
  // A file system without a limit has no blocks to count.
  if (statvfs(kSharedMemoryFolder, &status) != 0 || status.f_blocks == 0) return UINT64_MAX;
  return status.f_bavail * status.f_frsize;
}

}  // namespace verdiq
