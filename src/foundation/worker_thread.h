// A thread that sleeps until it is signalled, and the one way to start and stop it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/thread.h"

namespace verdiq {

// Start, Signal and Stop are the owner's to serialise; the worker itself must not call Stop.
class WorkerThread {
 public:
  struct StopOptions {
    uint32_t timeout_ms = kInfinite;
    // What becomes of a thread that outlasts the time-out: see Thread::Terminate. Without this it
    // is let go and finishes its work unwatched.
    bool terminate = false;
    bool pump_messages = false;
  };

  WorkerThread() noexcept;
  ~WorkerThread();

  // Stops an earlier thread and starts one that runs `on_wake` after each signal. Signals that come
  // while it works count as one.
  HRESULT Start(std::function<void()> on_wake) noexcept;
  bool IsStarted() const noexcept { return running_ != nullptr; }

  // False when there is no thread.
  bool Signal() noexcept;

  // Work that has begun is finished; a signal not yet taken is dropped.
  void Stop(const StopOptions& options) noexcept;
  void StopWait() noexcept { Stop({}); }

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};

}  // namespace verdiq
