// The memory a loaded database of 10,000 titles (20 categories of 500,
// each title's "metadata.txt" with five URLs, four parameters and eight
// misc values) adds to the process in its steady state: the resident set
// before the database is made and after it is made, rescanned, and
// rescanned five times more, and the heap bytes in use (the C library's
// own count) alike. Reports the bytes per title after the first rescan and
// after the fifth further one as counters and on a closing line (target:
// at most 4,096 after the five).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_main.h"
#include "bench/machine_folder_gen.h"
#include "vaultkeep/database/machine_database.h"

namespace {

constexpr bench::MachineFolderShape kShape{20, 500};
constexpr int kRescans = 5;
const char* const kMachine = "C:\\machine\\";

double g_firstResidentPerTitle = 0;
double g_residentPerTitle = 0;
double g_heapPerTitle = 0;

// The resident set of this process in bytes ("VmRSS" of /proc/self/status).
int64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return 0;
}

int64_t HeapBytes() { return static_cast<int64_t>(mallinfo2().uordblks); }

void BM_LoadedDatabaseMemory(benchmark::State& state) {
  const int32_t titles = kShape.categories * kShape.titles;
  for (auto _ : state) {
    malloc_trim(0);
    const int64_t residentBefore = ResidentBytes();
    const int64_t heapBefore = HeapBytes();
    auto* database = new vk::TMachineDatabase(TString(kMachine));
    database->Rescan();
    const int64_t residentFirst = ResidentBytes();
    for (int i = 0; i < kRescans; ++i) database->Rescan();
    const int64_t residentAfter = ResidentBytes();
    const int64_t heapAfter = HeapBytes();
    if (database->CountTitles() != titles) {
      state.SkipWithError("the database missed titles");
      delete database;
      return;
    }
    g_firstResidentPerTitle = static_cast<double>(residentFirst - residentBefore) / titles;
    g_residentPerTitle = static_cast<double>(residentAfter - residentBefore) / titles;
    g_heapPerTitle = static_cast<double>(heapAfter - heapBefore) / titles;
    delete database;
  }
  state.counters["titles"] = titles;
  state.counters["first_resident_bytes_per_title"] = g_firstResidentPerTitle;
  state.counters["resident_bytes_per_title"] = g_residentPerTitle;
  state.counters["heap_bytes_per_title"] = g_heapPerTitle;
}

BENCHMARK(BM_LoadedDatabaseMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

bool SetUp() {
  if (bench::MakeMachineFolder(kMachine, kShape)) return true;
  std::fprintf(stderr, "could not make the machine folder\n");
  return false;
}

void Report() {
  std::printf(
      "resident_bytes_per_title: %.0f after %d more rescans (%.0f after the first; heap %.0f bytes per title; "
      "10000 titles; limit 4096)\n",
      g_residentPerTitle, kRescans, g_firstResidentPerTitle, g_heapPerTitle);
}

const bench::Registration kProgram({nullptr, SetUp, Report, nullptr});

}  // namespace
