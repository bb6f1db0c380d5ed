// GetInfo on "movies" for every title, with the fields moviename,
// categoryname, position and favorite, ordered by moviename, on a machine
// of 1,000 titles (20 categories of 50) and one of 10,000 (20 of 500).
// Reports each as a benchmark and, on a closing line, how many times the
// 10,000-title query takes the 1,000-title one (ten times the rows; target
// at most 12).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/bench_main.h"
#include "bench/machine_folder_gen.h"
#include "vaultkeep/database/machine_database.h"

namespace {

struct Machine {
  const char* folder;
  bench::MachineFolderShape shape;
  vk::TMachineDatabase* database;
  double seconds;  // per query, in the last run
};

Machine g_machines[] = {
    {"C:\\machine1000\\", {20, 50}, nullptr, 0},
    {"C:\\machine10000\\", {20, 500}, nullptr, 0},
};

void BM_GetInfoAllMovies(benchmark::State& state) {
  Machine& machine = g_machines[state.range(0)];
  TPtrGroup<TString> fields;
  for (const char* name : {"moviename", "categoryname", "position", "favorite"}) fields.Append(new TString(name));
  const TDataValueMap where;
  const int32_t expected = machine.shape.categories * machine.shape.titles;
  double total = 0;
  for (auto _ : state) {
    int32_t rows = 0;
    const double seconds = bench::Seconds([&] {
      vk::TResults results;
      machine.database->GetInfo(TString("movies"), fields, where, TString("moviename"), &results);
      rows = results.Count();
    });
    if (rows != expected) {
      state.SkipWithError("the query missed titles");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  machine.seconds = total / static_cast<double>(state.iterations());
  state.counters["titles"] = expected;
}

BENCHMARK(BM_GetInfoAllMovies)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
  if (g_machines[0].seconds > 0 && g_machines[1].seconds > 0) {
    std::printf("getinfo_ratio_10000_to_1000: %.2f (10000 titles %.2f ms, 1000 titles %.2f ms; target at most 12)\n",
                g_machines[1].seconds / g_machines[0].seconds, g_machines[1].seconds * 1e3,
                g_machines[0].seconds * 1e3);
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
