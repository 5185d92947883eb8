/*
 * Turns the best times into ratios and prints them beside their targets, section by section.
 * PrintTable looks each time up by name and gets NaN for work that was not timed; arithmetic
 * carries the NaN into the figure, and PrintSection drops that row. Times are set against one copy
 * or against another workload, which evens out the machine's speed, while the footprint's figures
 * are plain amounts.
 */
#include "table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "primitives/cpu_level.h"

namespace verdiq::bench {
namespace {

constexpr double kAvx2Allowance = 1.7;
constexpr double kMegabyte = 1e6;
constexpr double kPlaneBytes = 1920 * 1080;

enum class Bound { kAtMost, kAtLeast, kBelow };

struct Row {
  std::string name;
  double figure;
  Bound bound;
  double target;
};

// The bound's sign, and whether the figure keeps to it.
std::pair<const char*, bool> Compared(const Row& row) {
  switch (row.bound) {
    case Bound::kAtMost:
      return {"<=", row.figure <= row.target};
    case Bound::kAtLeast:
      return {">=", row.figure >= row.target};
    case Bound::kBelow:
      break;
  }
  return {"<", row.figure < row.target};
}

// A section whose work the filter left out has no figures, and then no heading either.
void PrintSection(const char* title, const std::vector<Row>& rows) {
  const auto timed = [](const Row& row) { return !std::isnan(row.figure); };
  if (std::none_of(rows.begin(), rows.end(), timed)) return;
  std::printf("\n%-46s %8s %10s\n", title, "figure", "target");
  for (const Row& row : rows) {
    if (!timed(row)) continue;
    const auto [sign, met] = Compared(row);
    std::printf("  %-44s %8.2f %3s %6.2f  %s\n", row.name.c_str(), row.figure, sign, row.target,
                met ? "met" : "MISSED");
  }
}

}  // namespace

void PrintTable(const std::vector<Workload>& workloads, const Times& times,
                const Footprint& footprint) {
  const auto time = [&](const std::string& name) {
    return times.contains(name) ? times.at(name) : NAN;
  };
  // Without the copy's time the whole first section goes, while the 2160p ratios don't depend on
  // it.
  const double copy = time(kCopy);
  const CpuLevel level = ActiveCpuLevel();
  // A target of 11 copies becomes 11 * 1.7 = 18.7 on any level other than AVX-512.
  const double allowance = level == CpuLevel::kAvx512 ? 1 : kAvx2Allowance;
  std::printf("\nCPU level %s; one copy of a 1080p ARGB32 picture takes %.3f ms.\n",
              std::string(CpuLevelName(level)).c_str(), copy);
  if (level < CpuLevel::kAvx2)
    std::printf("This level has no targets; those shown are for AVX2.\n");

  std::vector<Row> one_thread;
  for (const Workload& work : workloads) {
    if (work.target) {
      one_thread.push_back(
          {work.name, time(work.name) / copy, Bound::kAtMost, *work.target * allowance});
    } else if (work.name == kSixteenKeys) {
      // The difference cancels what a keyer costs with one key: 10 ms for one key and 40 ms for
      // sixteen make (40 - 10) / 15 = 2 ms a key.
      const double further_key = (time(kSixteenKeys) - time(kOneKey)) / (kMaxKeys - 1);
      one_thread.push_back(
          {"each further key, up to sixteen", further_key / copy, Bound::kAtMost, 2.5 * allowance});
    }
  }
  PrintSection("At 1080p on one thread, in copies", one_thread);

  // Speed is the inverse of time, so one thread's time is on top: 80 ms against 20 ms is a speed
  // of 4. The second row compares four times the pixels, so a ratio of 4 would be even scaling.
  PrintSection("At 2160p, with one HLS key",
               {{"speed of eight threads against one", time(kUhdOneThread) / time(kUhdEightThreads),
                 Bound::kAtLeast, 3},
                {"time of one thread against 1080p", time(kUhdOneThread) / time(kOneKey),
                 Bound::kAtMost, 4.8}});

  PrintSection("At 2160p, with one HLS key with spill",
               {{"speed of eight threads against one",
                 time(kUhdSpillOneThread) / time(kUhdSpillEightThreads), Bound::kAtLeast, 4.5}});

  // Nothing here is NaN, so this section prints under any filter. The strict bound makes an
  // allocation of one whole plane, 2.07 MB, a miss.
  PrintSection(
      "A 1080p keyer with 16 threads and spill keys",
      {{"MB held beyond its pooled frames", footprint.held_bytes / kMegabyte, Bound::kAtMost, 24},
       {"largest allocation after 8 frames, in MB", footprint.largest_allocation / kMegabyte,
        Bound::kBelow, kPlaneBytes / kMegabyte},
       {"threads started after 8 frames", static_cast<double>(footprint.threads_started),
        Bound::kAtMost, 0}});
}

}  // namespace verdiq::bench
