// The one checker that holds every vector kernel against its scalar twin.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "primitives/cpu_level.h"
#include "primitives/plane.h"

namespace verdiq {

// The levels that this processor can run, scalar first.
std::vector<CpuLevel> SupportedCpuLevels();

// Makes a level the active one for a scope.
class ScopedCpuLevel {
 public:
  explicit ScopedCpuLevel(CpuLevel level) { ForceCpuLevel(level); }
  ~ScopedCpuLevel() { ForceCpuLevel(before_); }

 private:
  const CpuLevel before_ = ActiveCpuLevel();
};

// The memory and the random numbers of one run of a kernel. They are the same on every level.
class KernelRun {
 public:
  KernelRun(int run_width, uint32_t seed) : width(run_width), random_(seed) {}

  // Seeded noise between guard bytes, at an address of no special alignment (a multiple of 4).
  // Whatever the kernel writes into it is compared.
  uint8_t* Noise(size_t size);
  // The same as `height` rows of `width` pixels with guard bytes between; bottom-up in some runs.
  Plane NoisePlane(int plane_width, int height, int pixel_bytes);
  // From `low` to `high`, both included.
  int Between(int low, int high);
  // Has a kernel's return value compared too.
  void Keep(int64_t value) { kept_.push_back(value); }

  const int width;

 private:
  friend void CheckKernel(const std::function<void(KernelRun&)>&, std::span<const int>);

  struct Block {
    std::vector<uint8_t> bytes;
    std::vector<bool> is_guard;
  };

  uint8_t* NewBlock(size_t row_bytes, size_t stride, int rows);
  bool GuardsAreIntact() const;

  std::mt19937 random_;
  std::deque<Block> blocks_;
  std::vector<int64_t> kept_;
};

// Around every vector length, and one long row.
inline constexpr int kAwkwardWidths[] = {1,  2,  3,  4,  5,  7,  8,  9,   15,  16,  17,  31,
                                         32, 33, 47, 63, 64, 65, 95, 127, 128, 129, 191, 723};

// Runs `call` for each width on each level, with that level active. Fails the test when a level
// leaves other bytes than the scalar one, or when any touches a guard byte.
void CheckKernel(const std::function<void(KernelRun&)>& call,
                 std::span<const int> widths = kAwkwardWidths);

}  // namespace verdiq
