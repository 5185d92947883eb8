// Work on a frame's picture in the background. Whoever wants the picture waits for `async_lock_`.
#include <utility>

#include "frames/frame.h"
#include "platform/event.h"
#include "platform/work_queue.h"

namespace verdiq {

HRESULT CCoQFrame2::RunAsync(std::function<void()> task) {
  // One for each call, as several threads may start work on a frame at once.
  Event started(Event::Kind::kManualReset);
  // The frame keeps the module locked, and the work item keeps the frame.
  RETURN_IF_FAILED(
      QueueWorkItem([frame = ComPtr<CCoQFrame2>(this), &started, body = std::move(task)]() mutable {
        const CritSecGuard guard(frame->async_lock_);
        started.Set();
        // What the task holds is released before anyone's wait for it ends.
        std::exchange(body, nullptr)();
      }));
  started.Wait();
  return S_OK;
}

HRESULT CCoQFrame2::QVWaitAsync() noexcept {
  const CritSecGuard guard(async_lock_);
  return S_OK;
}

}  // namespace verdiq
