// How a family of row kernels is chosen by CPU level. A family has three files:
//
//   mix_kernels.h           struct MixKernels { void (*mix_row)(...); ... };
//                           extern const MixKernels kScalarMixKernels;
//                           const MixKernels& MixKernelsFor(CpuLevel level = ActiveCpuLevel());
//   mix_kernels.cpp         the scalar twins, which read like their formulas, and their table
//   mix_kernels_vector.cpp  compiled once for each level:
//
//     #include "primitives/kernel_table.h"
//     #include "primitives/mix_kernels.h"
//     #undef HWY_TARGET_INCLUDE
//     #define HWY_TARGET_INCLUDE "primitives/mix_kernels_vector.cpp"
//     #include <hwy/foreach_target.h>
//     #include <hwy/highway.h>
//
//     #if VERDIQ_VECTOR_TARGET
//     HWY_BEFORE_NAMESPACE();
//     namespace verdiq::HWY_NAMESPACE {
//     ... kernels ...
//     constexpr MixKernels kKernels = {MixRow, ...};
//     }
//     HWY_AFTER_NAMESPACE();
//     #endif
//
//     #if HWY_ONCE
//     const verdiq::MixKernels& verdiq::MixKernelsFor(CpuLevel level) {
//       return VERDIQ_KERNELS_FOR(level, kScalarMixKernels, kKernels);
//     }
//     #endif
#pragma once

#include "primitives/cpu_level.h"

// Highway also makes a pass for plain C++, where the scalar twins serve instead.
#define VERDIQ_VECTOR_TARGET (HWY_TARGET & (HWY_SSE4 | HWY_AVX2 | HWY_AVX3))

#define VERDIQ_KERNELS_FOR(level, scalar_table, vector_table)                \
  ::verdiq::PickKernels(level, scalar_table, ::verdiq::N_SSE4::vector_table, \
                        ::verdiq::N_AVX2::vector_table, ::verdiq::N_AVX3::vector_table)

namespace verdiq {

template <class Table>
const Table& PickKernels(CpuLevel level, const Table& scalar, const Table& sse4, const Table& avx2,
                         const Table& avx512) noexcept {
  const Table* const tables[] = {&scalar, &sse4, &avx2, &avx512};
  return *tables[static_cast<int>(level)];
}

}  // namespace verdiq
