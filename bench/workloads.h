// The work that is timed, and what each piece may cost.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "studio.h"

namespace verdiq::bench {

// Does the work once, on one take of the scene.
using Step = std::function<void(int take)>;

struct Workload {
  std::string name;
  std::function<Step(Studio&)> prepare;
  // The most copies that the work may take with AVX-512. Without one, the work gets no row of its
  // own, and the table derives figures from its time.
  std::optional<double> target = std::nullopt;
};

inline constexpr char kCopy[] = "copy";
inline constexpr char kOneKey[] = "key ARGB32, one HLS key";
inline constexpr char kSixteenKeys[] = "key ARGB32, sixteen HLS keys";
inline constexpr char kUhdOneThread[] = "key 2160p, one thread";
inline constexpr char kUhdEightThreads[] = "key 2160p, eight threads";
inline constexpr char kUhdSpillOneThread[] = "key 2160p with spill, one thread";
inline constexpr char kUhdSpillEightThreads[] = "key 2160p with spill, eight threads";

// At 1080p and on one thread, unless the name says otherwise.
std::vector<Workload> Workloads();

}  // namespace verdiq::bench
