#include "primitives/cpu_level.h"

#include <cpuid.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace verdiq {
namespace {

constexpr std::string_view kNames[] = {"scalar", "sse4", "avx2", "avx512"};

CpuLevel CeilingFromEnvironment() noexcept {
  const char* name = std::getenv("VERDIQ_CPU_LEVEL");
  const auto* named = std::find(std::begin(kNames), std::end(kNames), name ? name : "");
  return named == std::end(kNames) ? CpuLevel::kAvx512 : static_cast<CpuLevel>(named - kNames);
}

// One compiler's probe does not know this feature, so the bit is read directly.
bool HasF16c() noexcept {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C) != 0;
}

std::atomic<CpuLevel>& DispatchLevel() noexcept {
  static std::atomic<CpuLevel> level = std::min(GetCpuFeatureLevel(), CeilingFromEnvironment());
  return level;
}

}  // namespace

std::string_view CpuLevelName(CpuLevel level) noexcept { return kNames[static_cast<int>(level)]; }

// The compiler's probe reads the feature bits, and asks whether the system saves wide registers.
// Each level asks for all that its kernels are compiled for (src/primitives/CMakeLists.txt): a
// virtual machine may hide a single feature, such as F16C, that every real processor of that level
// has.
CpuLevel GetCpuFeatureLevel() noexcept {
  __builtin_cpu_init();
  const bool sse4 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
                    __builtin_cpu_supports("sse4.2");
  const bool avx2 = __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                    __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2") && HasF16c();
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
  if (!sse4) return CpuLevel::kScalar;
  if (!avx2) return CpuLevel::kSse4;
  return avx512 ? CpuLevel::kAvx512 : CpuLevel::kAvx2;
}

CpuLevel ActiveCpuLevel() noexcept { return DispatchLevel().load(std::memory_order_relaxed); }

void ForceCpuLevel(CpuLevel level) noexcept {
  DispatchLevel() = std::min(level, GetCpuFeatureLevel());
}

}  // namespace verdiq
