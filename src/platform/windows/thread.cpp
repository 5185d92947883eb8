#include "platform/thread.h"

#include <process.h>

#include <utility>

#include "platform/handle_holder.h"

namespace verdiq {
namespace {

constexpr DWORD kTerminatedExitCode = 0xFFFFFFFF;

unsigned ThreadEntry(void* argument) {
  const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  RunThreadBody(*body);
  return 0;
}

// S_OK when `handle` is signalled, S_FALSE after the time-out or a quit message, which is put back
// for the caller's own message loop.
HRESULT WaitPumpingMessages(HANDLE handle, uint32_t timeout_ms) noexcept {
  const ULONGLONG start = GetTickCount64();
  for (DWORD remaining = timeout_ms;;) {
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &handle, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) return S_OK;
    if (woken == WAIT_TIMEOUT) return S_FALSE;
    if (woken != WAIT_OBJECT_0 + 1) return LastErrorResult();

    // One message a turn, so that a busy queue hides neither the handle nor the time.
    if (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return S_FALSE;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (timeout_ms == kInfinite) continue;
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= timeout_ms) {
      return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0 ? S_OK : S_FALSE;
    }
    remaining = static_cast<DWORD>(timeout_ms - elapsed);
  }
}

}  // namespace

struct Thread::Native {
  HandleHolder handle;
};

Thread::Thread() noexcept = default;
Thread::~Thread() = default;

HRESULT Thread::Start(std::function<void()> body) noexcept try {
  auto native = std::make_unique<Native>();
  auto argument = std::make_unique<std::function<void()>>(std::move(body));
  native->handle.Attach(reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, ThreadEntry, argument.get(), 0, nullptr)));
  if (!native->handle.IsValid()) return LastErrorResult();
  (void)argument.release();  // The thread's now.
  native_ = std::move(native);
  return S_OK;
} catch (...) {
  return CaughtResult();
}

bool Thread::Join(uint32_t timeout_ms, bool pump_messages) noexcept {
  if (!native_) return true;
  const HANDLE handle = native_->handle.Get();
  const bool ended = pump_messages ? WaitPumpingMessages(handle, timeout_ms) == S_OK
                                   : WaitForSingleObject(handle, timeout_ms) == WAIT_OBJECT_0;
  if (ended) native_.reset();
  return ended;
}

void Thread::Terminate() noexcept {
  if (native_) TerminateThread(native_->handle.Get(), kTerminatedExitCode);
  // Termination only begins there: the thread may touch its memory until its handle is signalled.
  Join(kInfinite, false);
}

void SleepMilliseconds(uint32_t ms) noexcept { Sleep(ms); }

ThreadSlot::ThreadSlot() noexcept : index_(TlsAlloc()) {
  static_assert(kNone == TLS_OUT_OF_INDEXES);
}

// The system gives a freed index to the next slot made, perhaps by another module.
ThreadSlot::~ThreadSlot() {
  if (IsValid()) TlsFree(std::exchange(index_, kNone));
}

uintptr_t ThreadSlot::Get() const noexcept {
  return IsValid() ? reinterpret_cast<uintptr_t>(TlsGetValue(index_)) : 0;
}

bool ThreadSlot::Set(uintptr_t value) noexcept {
  return IsValid() && TlsSetValue(index_, reinterpret_cast<void*>(value)) != FALSE;
}

}  // namespace verdiq
