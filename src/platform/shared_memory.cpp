#include "platform/shared_memory.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "platform/process.h"

namespace verdiq {
namespace {

// An id is a mark of 8 bits, 24 bits of the process id, and a serial number of 32.
constexpr uint64_t kIdMark = 0x51;
constexpr int kMarkShift = 56;
constexpr int kProcessShift = 32;
constexpr uint64_t kProcessMask = 0xFFFFFF;

// Starting from the clock keeps apart two copies of this code in one process, and a process from
// an earlier one with its id.
uint32_t NextSerialNumber() {
  static std::atomic<uint32_t> next =
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return next++;
}

uint64_t UpperHalfOfId(uint32_t process_id) {
  return kIdMark << kMarkShift | (process_id & kProcessMask) << kProcessShift;
}

}  // namespace

uint64_t ProposeSharedMemoryId() { return UpperHalfOfId(CurrentProcessId()) | NextSerialNumber(); }

bool IsProposedSharedMemoryId(uint64_t id) { return id >> kMarkShift == kIdMark; }

bool IsProposedBy(uint64_t id, uint32_t process_id) {
  return id >> kProcessShift << kProcessShift == UpperHalfOfId(process_id);
}

std::array<char, 32> SharedMemoryName(uint64_t id) {
  std::array<char, 32> name = {};
  std::snprintf(name.data(), name.size(), "%s%" PRIX64, kSharedMemoryPrefix.data(), id);
  return name;
}

}  // namespace verdiq
