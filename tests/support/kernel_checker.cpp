/*
 * Runs a kernel on the scalar level and again on each supported level, and compares what the runs
 * leave in memory. A KernelRun hands out noise blocks and random numbers from one seeded
 * generator, so two runs with the same seed see the same input as long as the kernel's caller
 * makes the same requests in the same order. Guard bytes around and between the rows reveal writes
 * outside them. CheckKernel ties these together and stops at the first difference.
 */
#include "support/kernel_checker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace verdiq {
namespace {

constexpr size_t kGuardSize = 256;
constexpr uint8_t kGuardByte = 0xA5;
constexpr uint32_t kSeedsPerWidth = 3;

}  // namespace

// Relies on the levels being numbered from 0 without gaps, up to what the processor offers.
std::vector<CpuLevel> SupportedCpuLevels() {
  std::vector<CpuLevel> levels;
  for (int level = 0; level <= static_cast<int>(GetCpuFeatureLevel()); ++level) {
    levels.push_back(static_cast<CpuLevel>(level));
  }
  return levels;
}

int KernelRun::Between(int low, int high) {
  return std::uniform_int_distribution(low, high)(random_);
}

uint8_t* KernelRun::NewBlock(size_t row_bytes, size_t stride, int rows) {
  // Up to 60 bytes beyond the guard, in steps of 4, so the address varies between seeds.
  const size_t start = kGuardSize + size_t{4} * Between(0, 15);
  const size_t size = start + stride * rows + kGuardSize;
  // Kernels hold pointers into earlier blocks while later ones are added. A deque does not move
  // its elements when it grows at the end.
  Block& block = blocks_.emplace_back(
      Block{std::vector<uint8_t>(size, kGuardByte), std::vector<bool>(size, true)});
  for (int y = 0; y < rows; ++y) {
    // Only the row itself becomes noise; the rest of the stride stays guard.
    for (size_t at = start + y * stride, end = at + row_bytes; at < end; ++at) {
      block.bytes[at] = static_cast<uint8_t>(random_());
      block.is_guard[at] = false;
    }
  }
  return &block.bytes[start];
}

uint8_t* KernelRun::Noise(size_t size) { return NewBlock(size, size, 1); }

Plane KernelRun::NoisePlane(int plane_width, int height, int pixel_bytes) {
  const size_t row_bytes = static_cast<size_t>(plane_width) * pixel_bytes;
  // Leaves 4 to 32 guard bytes after each row: 5 pixels of 3 bytes take 15, with a stride from 19
  // to 47.
  const size_t stride = row_bytes + size_t{4} * Between(1, 8);
  const Plane plane{NewBlock(row_bytes, stride, height), static_cast<ptrdiff_t>(stride),
                    plane_width, height};
  return Between(0, 1) ? plane.Flipped() : plane;
}

bool KernelRun::GuardsAreIntact() const {
  for (const Block& block : blocks_) {
    for (size_t at = 0; at < block.bytes.size(); ++at) {
      if (block.is_guard[at] && block.bytes[at] != kGuardByte) return false;
    }
  }
  return true;
}

void CheckKernel(const std::function<void(KernelRun&)>& call, std::span<const int> widths) {
  const auto run_on = [&](CpuLevel level, int width, uint32_t seed) {
    const ScopedCpuLevel active(level);
    // Gives each width seeds of its own: width 5 uses 15, 16 and 17. The level plays no part, or
    // the runs could not be compared.
    KernelRun run(width, seed + kSeedsPerWidth * width);
    call(run);
    return run;
  };
  for (const int width : widths) {
    for (uint32_t seed = 0; seed < kSeedsPerWidth; ++seed) {
      const KernelRun scalar = run_on(CpuLevel::kScalar, width, seed);
      // The list starts with scalar, so the scalar kernel runs a second time and has its guards
      // checked too.
      for (const CpuLevel level : SupportedCpuLevels()) {
        SCOPED_TRACE(testing::Message() << CpuLevelName(level) << ", width " << width);
        const KernelRun run = run_on(level, width, seed);
        ASSERT_TRUE(run.GuardsAreIntact());
        ASSERT_EQ(run.kept_, scalar.kept_);
        for (size_t i = 0; i < run.blocks_.size(); ++i) {
          const auto& actual = run.blocks_[i].bytes;
          const auto& expected = scalar.blocks_[i].bytes;
          const auto [got, wanted] = std::mismatch(actual.begin(), actual.end(), expected.begin());
          if (got == actual.end()) continue;
          const auto& is_guard = run.blocks_[i].is_guard;
          // The offset in the message counts from the first noise byte, not from the start of the
          // leading guard.
          const auto start = std::find(is_guard.begin(), is_guard.end(), false) - is_guard.begin();
          FAIL() << "block " << i << ", byte " << got - actual.begin() - start << ": " << int{*got}
                 << " where the scalar twin has " << int{*wanted};
        }
      }
    }
  }
}

}  // namespace verdiq
