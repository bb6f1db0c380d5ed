// The memory a loaded database of 10,000 titles (20 categories of 500,
// each title's "metadata.txt" with five URLs, four parameters and eight
// misc values) adds to the process: the resident set before and after the
// database is made and rescanned, and the heap bytes in use (the C
// library's own count) alike. Reports the bytes per title as counters and
// on a closing line.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/machine_folder_gen.h"
#include "platform/files.h"
#include "platform/host_support.h"
#include "vaultkeep/database/machine_database.h"

namespace {

constexpr bench::MachineFolderShape kShape{20, 500};
const char* const kMachine = "C:\\machine\\";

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
    const int64_t residentAfter = ResidentBytes();
    const int64_t heapAfter = HeapBytes();
    if (database->CountTitles() != titles) {
      state.SkipWithError("the database missed titles");
      delete database;
      return;
    }
    g_residentPerTitle = static_cast<double>(residentAfter - residentBefore) / titles;
    g_heapPerTitle = static_cast<double>(heapAfter - heapBefore) / titles;
    delete database;
  }
  state.counters["titles"] = titles;
  state.counters["resident_bytes_per_title"] = g_residentPerTitle;
  state.counters["heap_bytes_per_title"] = g_heapPerTitle;
}

BENCHMARK(BM_LoadedDatabaseMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string root = platform::MakeFreshRoot();
  if (root.empty() || !platform::UseRoot(root)) {
    std::fprintf(stderr, "no fresh root\n");
    return 1;
  }
  if (!bench::MakeMachineFolder(kMachine, kShape)) {
    std::fprintf(stderr, "could not make the machine folder\n");
    platform::RemoveNativeTree(root);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("resident_bytes_per_title: %.0f (heap %.0f bytes per title, 10000 titles; limit 4096)\n",
              g_residentPerTitle, g_heapPerTitle);
  platform::RemoveNativeTree(root);
  return 0;
}
