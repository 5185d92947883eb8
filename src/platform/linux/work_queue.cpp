// Each work item has a thread of its own, so no idle thread stands in the way of unloading.
#include "platform/work_queue.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <memory>
#include <utility>

#include "platform/thread.h"

namespace verdiq {
namespace {

// A thread-specific slot for a library handle. The C library closes the handle when the thread
// ends, which is after the thread has left our code.
class CloseAtThreadExit {
 public:
  CloseAtThreadExit() noexcept {
    // By way of the one function type that converts to all others without a warning.
    const auto close = reinterpret_cast<void (*)(void*)>(reinterpret_cast<void (*)()>(&dlclose));
    valid_ = pthread_key_create(&key_, close) == 0;
  }
  ~CloseAtThreadExit() {
    if (valid_) pthread_key_delete(key_);
  }

  // Where the system has no slot left the library stays loaded, which is the lesser harm.
  void Set(void* library) const noexcept {
    if (valid_) pthread_setspecific(key_, library);
  }

 private:
  pthread_key_t key_{};
  bool valid_;
};

const CloseAtThreadExit kCloseAtThreadExit;

using LibraryReference = std::unique_ptr<void, int (*)(void*)>;

// Empty when this code is part of the program itself, which is never unloaded.
LibraryReference ReferenceThisLibrary() noexcept {
  Dl_info info{};
  link_map* library = nullptr;
  dladdr1(&kCloseAtThreadExit, &info, reinterpret_cast<void**>(&library), RTLD_DL_LINKMAP);
  const bool is_library = library && library->l_name[0] != '\0';
  return {is_library ? dlopen(library->l_name, RTLD_LAZY | RTLD_NOLOAD) : nullptr, dlclose};
}

}  // namespace

HRESULT QueueWorkItem(std::function<void()> work) noexcept try {
  LibraryReference library = ReferenceThisLibrary();
  RETURN_IF_FAILED(Thread().Start([handle = library.get(), run = std::move(work)] {
    kCloseAtThreadExit.Set(handle);
    run();
  }));
  (void)library.release();
  return S_OK;
} catch (...) {
  return CaughtResult();
}

}  // namespace verdiq
