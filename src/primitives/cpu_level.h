// What the processor can do, and so which variant of each kernel runs.
#pragma once

#include <cstdint>
#include <string_view>

namespace verdiq {

// Each level includes those before it.
enum class CpuLevel { kScalar, kSse4, kAvx2, kAvx512 };

// "scalar", "sse4", "avx2" or "avx512".
std::string_view CpuLevelName(CpuLevel level) noexcept;

// The highest level that processor and system support, whoever made them.
CpuLevel GetCpuFeatureLevel() noexcept;

// The level in use, chosen once: that of the processor, or the lower one that the environment
// variable VERDIQ_CPU_LEVEL names. The results are the same bytes on every level.
CpuLevel ActiveCpuLevel() noexcept;

// For tests: uses `level`, or the processor's if that is lower, from now on.
void ForceCpuLevel(CpuLevel level) noexcept;

}  // namespace verdiq
