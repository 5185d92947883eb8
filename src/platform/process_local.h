// An object of which a forked child gets a new one instead of the parent's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/process.h"

namespace verdiq {

// For state with threads, locks or shared memory. The child neither uses nor destroys what it has
// inherited: those threads are not there to be joined, and that memory is still the parent's.
template <class T>
class ProcessLocal {
 public:
  ProcessLocal() = default;
  ProcessLocal(const ProcessLocal&) = delete;
  ProcessLocal& operator=(const ProcessLocal&) = delete;
  ~ProcessLocal() {
    if (Instance* instance = instance_; instance->IsOurs()) delete instance;
  }

  T* operator->() {
    Instance* instance = instance_;
    if (!instance->IsOurs()) {
      auto fresh = std::make_unique<Instance>();
      fresh->inherited = instance;
      if (instance_.compare_exchange_strong(instance, fresh.get())) instance = fresh.release();
    }
    return &instance->value;
  }

 private:
  struct Instance {
    bool IsOurs() const { return process_id == CurrentProcessId(); }

    const uint32_t process_id = CurrentProcessId();
    Instance* inherited = nullptr;  // Kept reachable, so that a leak checker passes over it.
    T value;
  };

  std::atomic<Instance*> instance_ = new Instance;
};

}  // namespace verdiq
