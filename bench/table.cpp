#include "table.h"

#include <cmath>
#include <cstdio>

#include "primitives/cpu_level.h"

namespace verdiq::bench {
namespace {

constexpr double kAvx2Allowance = 1.7;
constexpr double kMegabyte = 1e6;
constexpr double kPlaneBytes = 1920 * 1080;

enum class Bound { kAtMost, kAtLeast, kBelow };

void PrintHeading(const char* title) {
  std::printf("\n%-46s %8s %10s\n", title, "figure", "target");
}

void PrintRow(const std::string& name, double figure, Bound bound, double target) {
  if (std::isnan(figure)) return;
  const auto [sign, met] = bound == Bound::kAtMost    ? std::pair("<=", figure <= target)
                           : bound == Bound::kAtLeast ? std::pair(">=", figure >= target)
                                                      : std::pair("<", figure < target);
  std::printf("  %-44s %8.2f %3s %6.2f  %s\n", name.c_str(), figure, sign, target,
              met ? "met" : "MISSED");
}

}  // namespace

void PrintTable(const std::vector<Workload>& workloads, const Times& times,
                const Footprint& footprint) {
  const auto time = [&](const std::string& name) {
    return times.contains(name) ? times.at(name) : NAN;
  };
  const double copy = time(kCopy);
  const CpuLevel level = ActiveCpuLevel();
  const double allowance = level == CpuLevel::kAvx512 ? 1 : kAvx2Allowance;
  std::printf("\nCPU level %s; one copy of a 1080p ARGB32 picture takes %.3f ms.\n",
              std::string(CpuLevelName(level)).c_str(), copy);
  if (level < CpuLevel::kAvx2)
    std::printf("This level has no targets; those shown are for AVX2.\n");

  PrintHeading("At 1080p on one thread, in copies");
  for (const Workload& work : workloads) {
    if (work.target) {
      PrintRow(work.name, time(work.name) / copy, Bound::kAtMost, *work.target * allowance);
    } else if (work.name == kSixteenKeys) {
      const double further_key = (time(kSixteenKeys) - time(kOneKey)) / (kMaxKeys - 1);
      PrintRow("each further key, up to sixteen", further_key / copy, Bound::kAtMost,
               2.5 * allowance);
    }
  }

  PrintHeading("At 2160p, with one HLS key");
  PrintRow("speed of eight threads against one", time(kUhdOneThread) / time(kUhdEightThreads),
           Bound::kAtLeast, 3);
  PrintRow("time of one thread against 1080p", time(kUhdOneThread) / time(kOneKey), Bound::kAtMost,
           4.8);

  PrintHeading("A 1080p keyer with 16 threads and spill keys");
  PrintRow("MB held beyond its pooled frames", footprint.held_bytes / kMegabyte, Bound::kAtMost,
           24);
  PrintRow("largest allocation after 8 frames, in MB", footprint.largest_allocation / kMegabyte,
           Bound::kBelow, kPlaneBytes / kMegabyte);
  PrintRow("threads started after 8 frames", footprint.threads_started, Bound::kAtMost, 0);
}

}  // namespace verdiq::bench
