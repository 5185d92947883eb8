/*
 * Checks that a forced level is capped by what the processor supports, and that CheckKernel itself
 * catches a write out of bounds.
 */
#include "primitives/cpu_level.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/kernel_checker.h"

namespace verdiq {
namespace {

TEST(CpuLevel, CanBeForcedDownButNotAboveTheProcessor) {
  const ScopedCpuLevel scalar(CpuLevel::kScalar);
  EXPECT_EQ(ActiveCpuLevel(), CpuLevel::kScalar);
  ForceCpuLevel(CpuLevel::kAvx512);
  EXPECT_EQ(ActiveCpuLevel(), GetCpuFeatureLevel());
}

TEST(KernelChecker, SeesAWritePastTheRow) {
  // Index run.width is the first byte after the row.
  EXPECT_FATAL_FAILURE(CheckKernel([](KernelRun& run) { run.Noise(run.width)[run.width] = 0; }),
                       "GuardsAreIntact");
}

}  // namespace
}  // namespace verdiq
