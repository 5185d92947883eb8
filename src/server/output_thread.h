// The thread on which a keyer works while its host goes on: each frame comes back one call later.
#pragma once

#include <functional>
#include <mutex>

#include "foundation/worker_thread.h"
#include "platform/condition.h"
#include "verdiq/com_ptr.h"
#include "verdiq/frame.h"

namespace verdiq {

class OutputThread {
 public:
  // Gives the result for a frame, or none. It must not throw.
  using Work = std::function<ComPtr<IQFrame>(IQFrame&)>;

  explicit OutputThread(Work work) : work_(std::move(work)) {}

  // Starts the thread ahead of the first frame.
  HRESULT Start();

  // Queues `input` and hands out the result of the frame before it, if there is one. When that
  // frame is still not done after a second, `input` is dropped. Any number of threads may call.
  HRESULT Exchange(ComPtr<IQFrame> input, ComPtr<IQFrame>* previous);

 private:
  HRESULT EnsureStarted();
  void ProcessPending();

  const Work work_;
  Mutex mutex_;
  ConditionVariable became_idle_;
  bool busy_ = false;
  ComPtr<IQFrame> pending_;
  ComPtr<IQFrame> processed_;
  WorkerThread thread_;  // Last: destruction waits here for the frame in work.
};

}  // namespace verdiq
