// The factory's pool of shared-memory buffers, so that a steady flow of frames maps no memory.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>

#include "foundation/worker_thread.h"
#include "frames/ipc_buffer.h"
#include "platform/idle_memory.h"

namespace verdiq {

// Any thread may call it. Memory is mapped and unmapped outside the lock.
class IPCBufferHeap {
 public:
  // Free buffers are destroyed while more than this many exist, in use or free.
  static constexpr size_t kKeepCount = 16;

  IPCBufferHeap();
  ~IPCBufferHeap();

  // Lends a buffer of `size` to twice `size` bytes (small ones come in steps of 512), the oldest of
  // the smallest that fit. As far as memory allows, `count` - 1 more are then left ready. The
  // free buffers of all heaps of the process are destroyed before this fails.
  HRESULT GetBuffer(uint32_t size, IPCBuffer** buffer, size_t count);

  // E_INVALIDARG for a buffer that is not on loan from this heap. Trimming follows on a thread of
  // the heap's own, which the first call starts.
  HRESULT ReturnFrame(IPCBuffer* buffer);

  // Trims the heap, the smallest buffers first, and answers how many it destroyed.
  size_t ReleaseFreeFrames();

 private:
  // A buffer keeps its list node for life, so passing from one list to another cannot fail.
  using Buffers = std::list<IPCBuffer>;

  IPCBuffer* TakeFitting(uint32_t size, size_t* found);
  HRESULT MakeNeededBuffer(uint32_t size, IPCBuffer** lent);
  HRESULT MakeBuffer(uint32_t size, IPCBuffer** lent);
  IPCBuffer* LendFirstOf(Buffers& buffers);
  bool DropAllFree();
  size_t LiveCount() const;
  void NoteDemand(uint32_t payload_size);
  size_t ReserveOf(uint32_t payload_size) const;

  std::mutex lock_;
  std::map<uint32_t, Buffers> free_;          // By payload size.
  std::map<const IPCBuffer*, Buffers> lent_;  // One buffer each.
  // Trimming the smallest first would destroy and remake the buffers of a running stream on every
  // frame while larger idle ones fill the heap. A size that was needed again right after it was
  // trimmed therefore keeps a reserve.
  std::set<uint32_t> last_trimmed_;
  std::deque<uint32_t> in_demand_;
  IdleMemoryPool idle_pool_;
  WorkerThread release_thread_;  // Last, so that it stops first.
};

}  // namespace verdiq
