// Times the module through its public interfaces, and prints each figure beside its target.
// Takes Google Benchmark's options, such as --benchmark_filter='copy|clone'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>

#include "table.h"

namespace verdiq::bench {
namespace {

// Other load on the machine only ever adds time, so the best of many short rounds counts. Rounds of
// all workloads are shuffled, which gives each the same chance of a quiet moment.
constexpr const char* kDefaultOptions[] = {"--benchmark_repetitions=40",
                                           "--benchmark_enable_random_interleaving=true"};

class BestTimes : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override {
    const benchmark::CPUInfo& cpu = context.cpu_info;
    std::printf("Timing on %d processors, under a load of %.1f.\n", cpu.num_cpus,
                cpu.load_avg.empty() ? 0 : cpu.load_avg[0]);
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string& name = run.run_name.function_name;
      if (run.error_occurred) {
        failures.insert(name + " failed: " + run.error_message);
      } else {
        double& best = times.try_emplace(name, run.GetAdjustedRealTime()).first->second;
        best = std::min(best, run.GetAdjustedRealTime());
      }
    }
  }

  Times times;
  std::set<std::string> failures;
};

// A round is one step for each take, after two untimed ones that bring pools and caches back.
void Register(const Workload& work, Studio& studio) {
  const auto round = [&work, &studio, step = Step()](benchmark::State& state) mutable {
    try {
      if (!step) step = work.prepare(studio);
      step(kTakes - 2);
      step(kTakes - 1);
      int take = 0;
      for (auto _ : state) step(take++);
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
    }
  };
  benchmark::RegisterBenchmark(work.name.c_str(), round)
      ->Iterations(kTakes)
      ->Unit(benchmark::kMillisecond);
}

int Run() {
  Studio studio;
  const Footprint footprint = MeasureFootprint(studio);
  const std::vector<Workload> workloads = Workloads();
  for (const Workload& work : workloads) Register(work, studio);
  BestTimes best;
  benchmark::RunSpecifiedBenchmarks(&best);
  benchmark::ClearRegisteredBenchmarks();

  PrintTable(workloads, best.times, footprint);
  for (const std::string& failure : best.failures) std::fprintf(stderr, "%s\n", failure.c_str());
  return best.failures.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace verdiq::bench

int main(int argc, char** argv) try {
  // A keyer reads and writes the user's settings, which must neither count nor change here.
  setenv("VERDIQ_REGISTRY_DIR", VERDIQ_BENCH_SETTINGS, 1);

  std::vector<char*> options = {argv[0]};
  for (const char* option : verdiq::bench::kDefaultOptions)
    options.push_back(const_cast<char*>(option));
  options.insert(options.end(), argv + 1, argv + argc);
  int count = static_cast<int>(options.size());
  benchmark::Initialize(&count, options.data());
  if (benchmark::ReportUnrecognizedArguments(count, options.data())) return EXIT_FAILURE;
  return verdiq::bench::Run();
} catch (const std::exception& error) {
  std::fprintf(stderr, "%s\n", error.what());
  return EXIT_FAILURE;
}
