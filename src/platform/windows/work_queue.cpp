/*
 * Hands a function to the system's thread pool in a heap item that also carries a reference to
 * this module. The submitting side owns the item until the pool accepts it; from then on the
 * callback deletes it, and the pool drops the module reference once the callback has returned.
 */
#include "platform/work_queue.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "platform/thread.h"

namespace verdiq {
namespace {

struct WorkItem {
  std::function<void()> work;
  HMODULE module = nullptr;
};

void CALLBACK RunWorkItem(PTP_CALLBACK_INSTANCE instance, void* context) noexcept {
  // What the work holds is released inside the apartment too.
  const ComApartment apartment;
  const std::unique_ptr<WorkItem> item(static_cast<WorkItem*>(context));
  FreeLibraryWhenCallbackReturns(instance, item->module);
  CallbackMayRunLong(instance);
  RunThreadBody(item->work);
}

}  // namespace

HRESULT QueueWorkItem(std::function<void()> work) noexcept try {
  auto item = std::make_unique<WorkItem>();
  item->work = std::move(work);
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<const wchar_t*>(&RunWorkItem), &item->module)) {
    return LastErrorResult();
  }
  if (!TrySubmitThreadpoolCallback(RunWorkItem, item.get(), nullptr)) {
    // Read before FreeLibrary, which may change the thread's last error.
    const HRESULT failure = LastErrorResult();
    FreeLibrary(item->module);
    return failure;
  }
  (void)item.release();
  return S_OK;
} catch (...) {
  return CaughtResult();
}

}  // namespace verdiq
