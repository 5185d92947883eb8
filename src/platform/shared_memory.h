// Named memory that other processes of the same user open by a 64-bit id. It exists for as long as
// any process has it mapped, and no longer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "verdiq/com.h"

namespace verdiq {

class SharedMemory {
 public:
  // Nothing is mapped yet: call Create or Open, once, and drop the object when that fails.
  static std::unique_ptr<SharedMemory> New();

  // How many more bytes the system would give now.
  static uint64_t Room();

  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  virtual ~SharedMemory() = default;

  // Zero-filled memory under a new id. Every page is reserved here, so that a shortage is an error
  // now and never a fault later.
  virtual HRESULT Create(size_t size) = 0;
  // kFileNotFound when no process holds that id.
  virtual HRESULT Open(uint64_t id) = 0;

  uint64_t id() const { return id_; }
  uint8_t* data() const { return data_; }
  // The bytes that are really mapped, whatever their contents claim.
  size_t size() const { return size_; }

 protected:
  SharedMemory() = default;

  uint64_t id_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// An id that this process has not proposed before. Ids are not reused, so one that has outlived its
// memory finds nothing rather than someone else's picture.
uint64_t ProposeSharedMemoryId();
// Whether the id comes from ProposeSharedMemoryId, in any process, and not from another program.
bool IsProposedSharedMemoryId(uint64_t id);
// Whether it comes from a process with that process id.
bool IsProposedBy(uint64_t id, uint32_t process_id);

inline constexpr std::string_view kSharedMemoryPrefix = "QBuffer_";
// The prefix and the id in upper-case hexadecimal, padded with zero characters.
std::array<char, 32> SharedMemoryName(uint64_t id);

}  // namespace verdiq
