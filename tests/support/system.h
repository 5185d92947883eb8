// What tests need of the system and the product does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace verdiq {

void SetEnvironment(const std::string& name, const std::string& value);

// Runs a program to its end and answers its exit code, or -1. No argument may hold a quotation
// mark.
int RunProgram(const std::string& path, std::vector<std::string> arguments);

// `size` zero bytes that end exactly where inaccessible memory begins.
class FencedMemory {
 public:
  explicit FencedMemory(size_t size);
  FencedMemory(const FencedMemory&) = delete;
  FencedMemory& operator=(const FencedMemory&) = delete;
  ~FencedMemory();

  uint8_t* Data() const { return Fence() - size_; }
  // The first of `kFenceSize` bytes that fault when touched.
  uint8_t* Fence() const { return base_ + AccessibleSize(); }

  static constexpr size_t kFenceSize = 64 << 10;

 private:
  size_t AccessibleSize() const { return (size_ / kFenceSize + 1) * kFenceSize; }

  size_t size_;
  uint8_t* base_;
};

}  // namespace verdiq
