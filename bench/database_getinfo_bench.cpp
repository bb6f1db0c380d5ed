// GetInfo on "movies" for every title, with the fields moviename,
// categoryname, position and favorite, ordered by moviename, on a machine
// of 1,000 titles (20 categories of 50) and one of 10,000 (20 of 500).
// Reports each as a benchmark and, on a closing line, how many times the
// 10,000-title query takes the 1,000-title one (ten times the rows; target
// at most 12), the two asked by turns in the same run, each the fastest of
// a few repetitions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/machine_folder_gen.h"
#include "vaultkeep/database/machine_database.h"

namespace {

struct Machine {
  const char* folder;
  bench::MachineFolderShape shape;
  vk::TMachineDatabase* database;
  double seconds;  // per query, in the scaling run
};

double g_ratio = 0;

Machine g_machines[] = {
    {"C:\\machine1000\\", {20, 50}, nullptr, 0},
    {"C:\\machine10000\\", {20, 500}, nullptr, 0},
};

TPtrGroup<TString>* QueryFields() {
  auto* fields = new TPtrGroup<TString>;
  for (const char* name : {"moviename", "categoryname", "position", "favorite"}) fields->Append(new TString(name));
  return fields;
}

// One query of every title of the machine; the rows it gave.
int32_t QueryAll(Machine& machine, const TPtrGroup<TString>& fields) {
  const TDataValueMap where;
  vk::TResults results;
  machine.database->GetInfo(TString("movies"), fields, where, TString("moviename"), &results);
  return results.Count();
}

void BM_GetInfoAllMovies(benchmark::State& state) {
  Machine& machine = g_machines[state.range(0)];
  std::unique_ptr<TPtrGroup<TString>> fields(QueryFields());
  const int32_t expected = machine.shape.categories * machine.shape.titles;
  for (auto _ : state) {
    int32_t rows = 0;
    const double seconds = bench::Seconds([&] { rows = QueryAll(machine, *fields); });
    if (rows != expected) {
      state.SkipWithError("the query missed titles");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["titles"] = expected;
}

// The figure: each iteration asks the small machine and the large one by
// turns, kRepeats times each, and keeps each machine's fastest query, so
// both sizes are measured the same way and a stall of the machine in one
// query (a page fault, another process) does not decide the figure; the
// ratio is the median over the iterations of the large query's time to
// the small one's.
constexpr int kRepeats = 5;

void BM_GetInfoScaling(benchmark::State& state) {
  std::unique_ptr<TPtrGroup<TString>> fields(QueryFields());
  Machine& small = g_machines[0];
  Machine& large = g_machines[1];
  std::vector<double> ratios;
  double smallTotal = 0;
  double largeTotal = 0;
  for (auto _ : state) {
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (int i = 0; i < kRepeats; ++i) {
      int32_t smallRows = 0;
      int32_t largeRows = 0;
      const double smallOnce = bench::Seconds([&] { smallRows = QueryAll(small, *fields); });
      const double largeOnce = bench::Seconds([&] { largeRows = QueryAll(large, *fields); });
      if (smallRows != small.shape.categories * small.shape.titles ||
          largeRows != large.shape.categories * large.shape.titles) {
        state.SkipWithError("a query missed titles");
        return;
      }
      if (i == 0 || smallOnce < smallSeconds) smallSeconds = smallOnce;
      if (i == 0 || largeOnce < largeSeconds) largeSeconds = largeOnce;
    }
    state.SetIterationTime(largeSeconds);
    ratios.push_back(largeSeconds / smallSeconds);
    smallTotal += smallSeconds;
    largeTotal += largeSeconds;
  }
  const double runs = static_cast<double>(state.iterations());
  small.seconds = smallTotal / runs;
  large.seconds = largeTotal / runs;
  g_ratio = bench::Median(ratios);
  state.counters["ratio_10000_to_1000"] = g_ratio;
}

BENCHMARK(BM_GetInfoAllMovies)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetInfoScaling)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

bool SetUp() {
  for (Machine& machine : g_machines) {
    if (!bench::MakeMachineFolder(machine.folder, machine.shape)) {
      std::fprintf(stderr, "could not make the machine folder %s\n", machine.folder);
      return false;
    }
    machine.database = new vk::TMachineDatabase(TString(machine.folder));
    machine.database->Rescan();
  }
  return true;
}

void Report() {
  if (g_ratio > 0) {
    std::printf(
        "getinfo_ratio_10000_to_1000: %.2f (median per iteration; fastest of %d, mean 10000 titles %.2f ms, 1000 titles %.2f ms; "
        "target at most 12)\n",
        g_ratio, kRepeats, g_machines[1].seconds * 1e3, g_machines[0].seconds * 1e3);
  }
}

void TearDown() {
  for (Machine& machine : g_machines) {
    delete machine.database;
    machine.database = nullptr;
  }
}

const bench::Registration kProgram({nullptr, SetUp, Report, TearDown});

}  // namespace
