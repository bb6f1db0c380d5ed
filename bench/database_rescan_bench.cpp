// RescanDisk over a machine folder of 20 categories of 500 titles (10,000
// titles, each a "metadata.txt" of five URLs, four parameters and eight
// misc values), against the floor of that work in the same run: with plain
// system calls, readdir of the content folder and of every category
// folder (the folders whose subfolders are rows), and open, read and close
// of every "metadata.txt" (the positions files and the titles' own) and of
// the machine's "preferences.txt" and "favorites.txt"; nothing converted,
// parsed or kept. Reports the ratio as the counter "ratio_to_floor" and on
// a closing line; a second figure, for comparison, is the rescan after
// every title was changed in memory, which parses every file again.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/machine_folder_gen.h"
#include "vaultkeep/core/data_value.h"
#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/database/machine_database.h"

namespace {

constexpr bench::MachineFolderShape kShape{20, 500};
const char* const kMachine = "C:\\machine\\";

std::string g_nativeMachine;  // the machine folder in the system's spelling
double g_floorSeconds = 0;
double g_rescanSeconds = 0;
double g_touchedFloorSeconds = 0;
double g_touchedRescanSeconds = 0;

// The subfolders of a native folder, by readdir.
std::vector<std::string> NativeSubfolders(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_type == DT_DIR && std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.push_back(entry->d_name);
    }
  }
  closedir(dir);
  return names;
}

// Reads a native file whole with open, read and close; its byte count.
uint64_t NativeRead(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[4096];
  uint64_t total = 0;
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<uint64_t>(got);
  close(fd);
  return total;
}

// The floor: every folder listed, every file the rescan reads read. The
// number of titles whose "metadata.txt" was read.
int32_t FloorWalk() {
  const std::string content = g_nativeMachine + "/content";
  int32_t titles = 0;
  uint64_t bytes = NativeRead(g_nativeMachine + "/preferences.txt") + NativeRead(g_nativeMachine + "/favorites.txt");
  bytes += NativeRead(content + "/metadata.txt");
  for (const std::string& category : NativeSubfolders(content)) {
    const std::string folder = content + "/" + category;
    bytes += NativeRead(folder + "/metadata.txt");
    for (const std::string& title : NativeSubfolders(folder)) {
      const uint64_t got = NativeRead(folder + "/" + title + "/metadata.txt");
      if (got > 0) ++titles;
      bytes += got;
    }
  }
  benchmark::DoNotOptimize(bytes);
  return titles;
}

// Each iteration runs the floor and a RescanDisk of the open database one
// right after the other, so both see the same machine load; the reported
// time is the rescan's. With `touchEveryTitle`, every title's picture
// member is set in memory before each iteration (untimed), so no title is
// known to be as its last load left it and every "metadata.txt" is parsed
// again: the rescan that follows changes on disk or in memory.
void RunRescans(benchmark::State& state, bool touchEveryTitle, double* floorSeconds, double* rescanSeconds) {
  vk::TMachineDatabase database{TString(kMachine)};
  database.Rescan();
  if (database.CountTitles() != kShape.categories * kShape.titles) {
    state.SkipWithError("the database missed titles");
    return;
  }
  double floor = 0;
  double rescan = 0;
  int32_t round = 0;
  for (auto _ : state) {
    if (touchEveryTitle) {
      TDataValueMap what;
      what.SetValue(TString("piconmember"), TDataValue::Number(++round));
      if (!database.SetInfo(TString("movies"), what, TDataValueMap())) {
        state.SkipWithError("the titles could not be touched");
        return;
      }
    }
    int32_t walked = 0;
    floor += bench::Seconds([&] { walked = FloorWalk(); });
    const double ours = bench::Seconds([&] { database.Rescan(); });
    if (walked != kShape.categories * kShape.titles || database.CountTitles() != walked) {
      state.SkipWithError("a walk missed titles");
      return;
    }
    state.SetIterationTime(ours);
    rescan += ours;
  }
  const double runs = static_cast<double>(state.iterations());
  *floorSeconds = floor / runs;
  *rescanSeconds = rescan / runs;
  state.counters["titles"] = kShape.categories * kShape.titles;
  state.counters["floor_ms"] = *floorSeconds * 1e3;
  state.counters["ratio_to_floor"] = rescan / floor;
}

void BM_RescanDisk(benchmark::State& state) { RunRescans(state, false, &g_floorSeconds, &g_rescanSeconds); }

void BM_RescanDiskEveryTitleTouched(benchmark::State& state) {
  RunRescans(state, true, &g_touchedFloorSeconds, &g_touchedRescanSeconds);
}

// The first rescan of a new database, which makes every row (for
// comparison; the machine does this once per start).
void BM_OpenDatabase(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = bench::Seconds([] {
      vk::TMachineDatabase database{TString(kMachine)};
      database.Rescan();
      benchmark::DoNotOptimize(database.CountTitles());
    });
    state.SetIterationTime(seconds);
  }
  state.counters["titles"] = kShape.categories * kShape.titles;
}

BENCHMARK(BM_RescanDisk)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RescanDiskEveryTitleTouched)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenDatabase)->UseManualTime()->Unit(benchmark::kMillisecond);

bool SetUp() {
  g_nativeMachine = bench::Root() + "/drive_c/machine";
  if (bench::MakeMachineFolder(kMachine, kShape)) return true;
  std::fprintf(stderr, "could not make the machine folder\n");
  return false;
}

void Report() {
  if (g_floorSeconds > 0 && g_rescanSeconds > 0) {
    std::printf("rescan_ratio_to_floor: %.2f (RescanDisk %.2f ms, system calls %.2f ms, 10000 titles; target at most 2.0)\n",
                g_rescanSeconds / g_floorSeconds, g_rescanSeconds * 1e3, g_floorSeconds * 1e3);
  }
  if (g_touchedFloorSeconds > 0 && g_touchedRescanSeconds > 0) {
    std::printf("rescan_every_title_touched_ratio_to_floor: %.2f (RescanDisk %.2f ms, system calls %.2f ms; for "
                "comparison: every title parsed again)\n",
                g_touchedRescanSeconds / g_touchedFloorSeconds, g_touchedRescanSeconds * 1e3,
                g_touchedFloorSeconds * 1e3);
  }
}

const bench::Registration kProgram({nullptr, SetUp, Report, nullptr});

}  // namespace
