// RescanDisk over a machine folder of 20 categories of 500 titles (10,000
// titles, each a "metadata.txt" of five URLs, four parameters and eight
// misc values), against a baseline in the same run: listing the same
// folders and reading every "metadata.txt" whole through the platform
// layer, with nothing parsed or kept. Reports the ratio as the counter
// "ratio_to_baseline" and on a closing line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/machine_folder_gen.h"
#include "platform/files.h"
#include "platform/host_support.h"
#include "vaultkeep/database/machine_database.h"

namespace {

constexpr bench::MachineFolderShape kShape{20, 500};
const char* const kMachine = "C:\\machine\\";

double g_baselineSeconds = 0;
double g_rescanSeconds = 0;

// The subfolders of a folder (ending in a backslash).
std::vector<std::string> Subfolders(const std::string& folder) {
  std::vector<std::string> names;
  platform::FolderSearch search;
  if (!search.First((folder + "*.*").c_str())) return names;
  do {
    const std::string& name = search.name();
    if (name == "." || name == "..") continue;
    if (search.attributes() & platform::kAttrFolder) names.push_back(name);
  } while (search.Next());
  return names;
}

// Reads a file whole in text mode, as the machine reads its tag files.
uint64_t ReadWhole(const std::string& path) {
  FILE* file = platform::OpenFile(path.c_str(), "r");
  if (!file) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
  const size_t got = std::fread(&bytes[0], 1, bytes.size() - 1, file);
  std::fclose(file);
  return got;
}

// The baseline: every folder listed, every "metadata.txt" read.
int32_t BaselineWalk() {
  const std::string content = std::string(kMachine) + "content\\";
  int32_t titles = 0;
  uint64_t bytes = ReadWhole(content + "metadata.txt");
  for (const std::string& category : Subfolders(content)) {
    const std::string folder = content + category + "\\";
    bytes += ReadWhole(folder + "metadata.txt");
    for (const std::string& title : Subfolders(folder)) {
      const uint64_t got = ReadWhole(folder + title + "\\metadata.txt");
      if (got > 0) ++titles;
      bytes += got;
    }
  }
  benchmark::DoNotOptimize(bytes);
  return titles;
}

template <typename Work>
double Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs the baseline and a RescanDisk of the open database
// one right after the other; the reported time is the rescan's.
void BM_RescanDisk(benchmark::State& state) {
  vk::TMachineDatabase database{TString(kMachine)};
  database.Rescan();
  if (database.CountTitles() != kShape.categories * kShape.titles) {
    state.SkipWithError("the database missed titles");
    return;
  }
  double baseline = 0;
  double rescan = 0;
  for (auto _ : state) {
    int32_t walked = 0;
    baseline += Seconds([&] { walked = BaselineWalk(); });
    const double ours = Seconds([&] { database.Rescan(); });
    if (walked != kShape.categories * kShape.titles || database.CountTitles() != walked) {
      state.SkipWithError("a walk missed titles");
      return;
    }
    state.SetIterationTime(ours);
    rescan += ours;
  }
  const double runs = static_cast<double>(state.iterations());
  g_baselineSeconds = baseline / runs;
  g_rescanSeconds = rescan / runs;
  state.counters["titles"] = kShape.categories * kShape.titles;
  state.counters["baseline_ms"] = g_baselineSeconds * 1e3;
  state.counters["ratio_to_baseline"] = rescan / baseline;
}

// The first rescan of a new database, which makes every row (for
// comparison; the machine does this once per start).
void BM_OpenDatabase(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = Seconds([] {
      vk::TMachineDatabase database{TString(kMachine)};
      database.Rescan();
      benchmark::DoNotOptimize(database.CountTitles());
    });
    state.SetIterationTime(seconds);
  }
  state.counters["titles"] = kShape.categories * kShape.titles;
}

BENCHMARK(BM_RescanDisk)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDatabase)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  if (g_baselineSeconds > 0 && g_rescanSeconds > 0) {
    std::printf("ratio_to_baseline: %.2f (RescanDisk %.2f ms, baseline %.2f ms, 10000 titles)\n",
                g_rescanSeconds / g_baselineSeconds, g_rescanSeconds * 1e3, g_baselineSeconds * 1e3);
  }
  platform::RemoveNativeTree(root);
  return 0;
}
