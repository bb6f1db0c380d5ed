// Measuring the cache media folder (MeasurePath, whole clusters) when it
// holds 10,000 files in 1,000 folders (10 folders of 100 folders, 10 small
// files in each of those), against a floor measured in the same run: a
// plain recursive walk of the same native tree with opendir, readdir and
// one stat per file, rounding each length to the same clusters. Each run
// walks both ways, one right after the other; the closing line gives the
// ratio (ours / floor) of five runs as min / median / max. Target: 1.5.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "platform/files.h"
#include "sandbox/disk_space.h"
#include "sandbox/folders.h"

namespace {

constexpr int kTopFolders = 10;
constexpr int kFoldersEach = 100;
constexpr int kFilesEach = 10;
constexpr int kRuns = 5;

std::string g_cache;        // the cache media folder, Windows path
std::string g_nativeCache;  // the same folder on the Linux file system
uint32_t g_cluster = 0;
double g_expectedAllocated = 0;
std::vector<double> g_ratios;

bool MakeTree() {
  if (sandbox::EnsureCacheFolder(&g_cache) != 0) return false;
  sandbox::DiskInfo disk;
  if (sandbox::GetDiskInfo(g_cache, &disk) != 0) return false;
  g_cluster = disk.clusterSize;
  g_expectedAllocated = g_cluster;  // the cache media folder itself
  int fileNumber = 0;
  for (int a = 0; a < kTopFolders; ++a) {
    const std::string top = g_cache + "title" + std::to_string(a) + "\\";
    if (!platform::CreateFolder(top.c_str())) return false;
    g_expectedAllocated += g_cluster;
    for (int b = 0; b < kFoldersEach; ++b) {
      const std::string folder = top + "f" + std::to_string(b) + "\\";
      if (!platform::CreateFolder(folder.c_str())) return false;
      g_expectedAllocated += g_cluster;
      for (int f = 0; f < kFilesEach; ++f, ++fileNumber) {
        FILE* file = platform::OpenFile((folder + "m" + std::to_string(f) + ".bin").c_str(), "wb");
        if (!file) return false;
        const std::string bytes(static_cast<size_t>(1 + fileNumber % 97), 'x');
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        g_expectedAllocated += static_cast<double>(sandbox::ClusterRounded(bytes.size(), g_cluster));
      }
    }
  }
  return true;
}

// The floor: the system's listing and a stat per file, nothing else.
void PlainWalk(const std::string& folder, double* allocated) {
  *allocated += g_cluster;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0))) {
      continue;
    }
    const std::string path = folder + "/" + entry->d_name;
    if (entry->d_type == DT_DIR) {
      PlainWalk(path, allocated);
      continue;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
      const uint64_t length = static_cast<uint64_t>(st.st_size);
      *allocated += static_cast<double>((length + g_cluster - 1) / g_cluster * g_cluster);
    }
  }
  closedir(dir);
}

template <typename Walk>
double Seconds(Walk walk) {
  const auto start = std::chrono::steady_clock::now();
  walk();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MeasureCacheFolder(benchmark::State& state) {
  for (auto _ : state) {
    double floorAllocated = 0;
    sandbox::SpaceFigures figures;
    int32_t code = 0;
    const double floor = Seconds([&] { PlainWalk(g_nativeCache, &floorAllocated); });
    const double ours = Seconds([&] { code = sandbox::MeasurePath(g_cache, false, &figures); });
    if (code != 0 || figures.allocated != g_expectedAllocated || floorAllocated != g_expectedAllocated) {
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
  if (!MakeTree()) {
    std::fprintf(stderr, "could not make the tree\n");
    return false;
  }
  g_nativeCache = bench::Root() + "/drive_c/windows/VuZeduvi Modlet Cache/zkpMedia/noSave";
  // One walk of each first, so that every run finds the tree cached alike.
  double warm = 0;
  PlainWalk(g_nativeCache, &warm);
  sandbox::SpaceFigures figures;
  sandbox::MeasurePath(g_cache, false, &figures);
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
