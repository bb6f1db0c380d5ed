/*
 * Runs a benchmark program around its registered hooks and keeps the times its report asks for.
 * Registration fills one shared Program before main starts. The reporter stores times by function
 * name, and MeanSeconds reads them back.
 */
#include "bench/bench_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/host_support.h"

namespace bench {
namespace {

Program& Registered() {
  // Built on first use, so a Registration in another file can fill it during static
  // initialization, whatever the order.
  static Program program;
  return program;
}

std::string& RootFolder() {
  static std::string root;
  return root;
}

std::map<std::string, double>& Times() {
  static std::map<std::string, double> times;
  return times;
}

// The console report, keeping each benchmark's time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // Dividing by the unit's multiplier gives seconds: 5 ms / 1000 = 0.005. Arguments are not
        // in the key, so a later run of the same function replaces the earlier time.
        Times()[run.run_name.function_name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

Registration::Registration(const Program& program) { Registered() = program; }

const std::string& Root() { return RootFolder(); }

double MeanSeconds(const std::string& name) {
  const auto found = Times().find(name);
  return found == Times().end() ? 0 : found->second;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace bench

int main(int argc, char** argv) {
  const bench::Program& program = bench::Registered();
  if (program.childRole) {
    const int status = program.childRole(argc, argv);
    if (status >= 0) return status;
  }
  std::string& root = bench::RootFolder();
  root = platform::MakeFreshRoot();
  if (!root.empty() && !platform::UseRoot(root)) {
    std::fprintf(stderr, "no fresh root\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  int status = 0;
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    status = 1;
  } else if (program.setUp && !program.setUp()) {
    status = 1;
  } else {
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (program.report) program.report();
  }
  // Runs even when the flags were rejected or set-up failed, so tearDown must cope with data that
  // was never made.
  if (program.tearDown) program.tearDown();
  benchmark::Shutdown();
  std::fflush(stdout);
  if (!root.empty()) platform::RemoveNativeTree(root);
  return status;
}
