#include "frames/buffer_heap.h"

#include <algorithm>

namespace verdiq {
namespace {

constexpr uint64_t kMaxOversize = 2;
// Together no more than the heap keeps anyway.
constexpr size_t kSizesInDemand = 4;
constexpr size_t kReservePerSize = 4;
// A spare is made only while so many would fit: another process cannot make it give way.
constexpr uint64_t kRoomPerSpare = 8;
constexpr int kMostRetries = 4;

}  // namespace

IPCBufferHeap::IPCBufferHeap()
    : idle_pool_{
          [](void* heap) noexcept { return static_cast<IPCBufferHeap*>(heap)->DropAllFree(); },
          this} {
  AddIdleMemoryPool(&idle_pool_);
}

IPCBufferHeap::~IPCBufferHeap() { RemoveIdleMemoryPool(&idle_pool_); }

HRESULT IPCBufferHeap::GetBuffer(uint32_t size, IPCBuffer** buffer, size_t count) {
  size_t ready = 0;
  *buffer = TakeFitting(size, &ready);
  if (!*buffer) {
    RETURN_IF_FAILED(MakeNeededBuffer(size, buffer));
    ready = 1;
  }
  const auto make_spare = [&] {
    return SharedMemory::Room() / kRoomPerSpare >= size ? MakeBuffer(size, nullptr) : E_OUTOFMEMORY;
  };
  while (ready < count && SUCCEEDED(TranslateExceptions(make_spare))) ++ready;
  return S_OK;
}

HRESULT IPCBufferHeap::ReturnFrame(IPCBuffer* buffer) {
  if (!buffer) return E_POINTER;
  const std::lock_guard guard(lock_);
  const auto loan = lent_.find(buffer);
  if (loan == lent_.end()) return E_INVALIDARG;
  Buffers& queue = free_[buffer->payload_size()];
  queue.splice(queue.end(), loan->second);
  lent_.erase(loan);

  // Should the thread not start, the next buffer tries again.
  if (!release_thread_.IsStarted()) release_thread_.Start([this] { ReleaseFreeFrames(); });
  if (LiveCount() > kKeepCount) release_thread_.Signal();
  return S_OK;
}

size_t IPCBufferHeap::ReleaseFreeFrames() {
  Buffers doomed;  // Outlives the guard.
  const std::lock_guard guard(lock_);
  const size_t live = LiveCount();
  std::set<uint32_t> trimmed;
  for (auto& [size, queue] : free_) {
    while (live - doomed.size() > kKeepCount && queue.size() > ReserveOf(size)) {
      doomed.splice(doomed.end(), queue, queue.begin());
      trimmed.insert(size);
    }
  }
  std::erase_if(free_, [](const auto& entry) { return entry.second.empty(); });
  if (!trimmed.empty()) last_trimmed_ = std::move(trimmed);
  return doomed.size();
}

// `found` counts all that fit, the one taken included.
IPCBuffer* IPCBufferHeap::TakeFitting(uint32_t size, size_t* found) {
  // What a new buffer would hold always fits, or the smallest requests would never be reused.
  const uint64_t largest = std::max<uint64_t>(size * kMaxOversize, IPCBuffer::PayloadSizeFor(size));
  const std::lock_guard guard(lock_);
  const auto smallest = free_.lower_bound(size);
  for (auto list = smallest; list != free_.end() && list->first <= largest; ++list) {
    *found += list->second.size();
  }
  if (*found == 0) return nullptr;
  IPCBuffer* buffer = LendFirstOf(smallest->second);
  if (smallest->second.empty()) free_.erase(smallest);
  return buffer;
}

// Another thread may free the idle memory before this one does, or take the room that was made.
HRESULT IPCBufferHeap::MakeNeededBuffer(uint32_t size, IPCBuffer** lent) {
  HRESULT result = MakeBuffer(size, lent);
  for (int retry = 0; FAILED(result) && retry < kMostRetries; ++retry) {
    if (!ReleaseIdleMemory() && retry > 0) break;
    result = MakeBuffer(size, lent);
  }
  return result;
}

// Without `lent`, the new buffer is a spare.
HRESULT IPCBufferHeap::MakeBuffer(uint32_t size, IPCBuffer** lent) {
  Buffers fresh(1);
  RETURN_IF_FAILED(IPC::AllocBuffer(fresh.front(), size));
  const uint32_t payload_size = fresh.front().payload_size();
  const std::lock_guard guard(lock_);
  NoteDemand(payload_size);
  if (lent) {
    *lent = LendFirstOf(fresh);
  } else {
    Buffers& queue = free_[payload_size];
    queue.splice(queue.end(), fresh);
  }
  return S_OK;
}

IPCBuffer* IPCBufferHeap::LendFirstOf(Buffers& buffers) {
  Buffers& loan = lent_[&buffers.front()];
  loan.splice(loan.end(), buffers, buffers.begin());
  return &loan.front();
}

bool IPCBufferHeap::DropAllFree() {
  decltype(free_) doomed;  // Outlives the guard.
  const std::lock_guard guard(lock_);
  doomed.swap(free_);
  return !doomed.empty();
}

size_t IPCBufferHeap::LiveCount() const {
  size_t count = lent_.size();
  for (const auto& [size, queue] : free_) count += queue.size();
  return count;
}

void IPCBufferHeap::NoteDemand(uint32_t payload_size) {
  if (last_trimmed_.erase(payload_size) == 0 || ReserveOf(payload_size) > 0) return;
  in_demand_.push_back(payload_size);
  if (in_demand_.size() > kSizesInDemand) in_demand_.pop_front();
}

size_t IPCBufferHeap::ReserveOf(uint32_t payload_size) const {
  return std::ranges::count(in_demand_, payload_size) > 0 ? kReservePerSize : 0;
}

}  // namespace verdiq
