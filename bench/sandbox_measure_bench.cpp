// Measuring the cache media folder (MeasurePath, whole clusters) when it
// holds 10,000 files in 1,000 folders (10 folders of 100 folders, 10 small
// files in each of those), against a floor measured in the same run: a
// plain recursive walk of the same native tree with opendir, readdir and
// one stat per file, rounding each length to the same clusters. Each run
// walks both ways, one right after the other; the closing line gives the
// ratio (ours / floor) of five runs as min / median / max. Target: 1.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench_main.h"
#include "bench/sandbox_tree.h"
#include "sandbox/disk_space.h"

namespace {

constexpr int kRuns = 5;

bench::SandboxTree g_tree;
std::vector<double> g_ratios;

void BM_MeasureCacheFolder(benchmark::State& state) {
  for (auto _ : state) {
    double floorAllocated = 0;
    sandbox::SpaceFigures figures;
    int32_t code = 0;
    const double floor = bench::Seconds([&] { bench::PlainWalk(g_tree.nativeCache, g_tree.cluster, &floorAllocated); });
    const double ours = bench::Seconds([&] { code = sandbox::MeasurePath(g_tree.cache, false, &figures); });
    if (code != 0 || figures.allocated != g_tree.allocated || floorAllocated != g_tree.allocated) {
      state.SkipWithError("a walk measured something else");
      return;
    }
    state.SetIterationTime(ours);
    g_ratios.push_back(ours / floor);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio_to_floor"] = ours / floor;
  }
}

BENCHMARK(BM_MeasureCacheFolder)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);

bool SetUp() {
  if (!bench::MakeSandboxTree(&g_tree)) {
    std::fprintf(stderr, "could not make the tree\n");
    return false;
  }
  // One walk of each first, so that every run finds the tree cached alike.
  double warm = 0;
  bench::PlainWalk(g_tree.nativeCache, g_tree.cluster, &warm);
  sandbox::SpaceFigures figures;
  sandbox::MeasurePath(g_tree.cache, false, &figures);
  return true;
}

void Report() {
  if (!g_ratios.empty()) {
    std::vector<double> sorted = g_ratios;
    std::sort(sorted.begin(), sorted.end());
    std::printf("ratio_to_floor over %zu runs: min %.2f, median %.2f, max %.2f (target at most 1.50; 10000 files)\n",
                sorted.size(), sorted.front(), sorted[sorted.size() / 2], sorted.back());
  }
}

const bench::Registration kProgram({nullptr, SetUp, Report, nullptr});

}  // namespace
