// Path resolution of a saved title with 1,000 files: each file's web
// address resolved once to its local copy through the built Vaultkeep
// module as the player asks it (kemhost loads Vaultkeep.m32, the machine
// starts with the machine log on, a session plays the title, and each
// request is a call of the ResolvePath provider on a request object of the
// host's glue), against the floor of what each resolution needs done with
// plain system calls in the same run: one existence check of the local
// file (stat) and one append of its log line (open, write, close). Both by
// turns in each iteration; reports how many times the module takes the
// floor (the median over the iterations; target at most 4).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_main.h"
#include "host/host.h"

namespace {

constexpr int32_t kFiles = 1000;
const char* const kMedia = "C:\\Zontrix\\content\\Games\\Maze\\zkpmedia\\";
const char* const kSite = "http://www.site.example/games/";

std::unique_ptr<kemhost::Host> g_host;
// Per file: its address, its local copy, the local copy and the floor's
// log in the system's spelling, and the log line.
std::vector<std::string> g_urls;
std::vector<std::string> g_locals;
std::vector<std::string> g_nativeLocals;
std::vector<std::string> g_lines;
std::string g_nativeFloorLog;
double g_moduleSeconds = 0;
double g_floorSeconds = 0;
double g_ratio = 0;

std::string FileName(int32_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "pics/f%04d.gif", static_cast<int>(i));
  return name;
}

double FloorPass() {
  return bench::Seconds([] {
    for (int32_t i = 0; i < kFiles; ++i) {
      struct stat info;
      if (stat(g_nativeLocals[i].c_str(), &info) != 0) std::abort();
      const int fd = open(g_nativeFloorLog.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
      if (fd < 0) std::abort();
      if (write(fd, g_lines[i].data(), g_lines[i].size()) < 0) std::abort();
      close(fd);
    }
  });
}

// False when a request did not end at its local copy.
bool ModulePass(double* seconds) {
  const KemTitleMachineProviders& providers = g_host->services.titleMachine.providers;
  bool whole = true;
  *seconds = bench::Seconds([&] {
    for (int32_t i = 0; i < kFiles; ++i) {
      kemhost::GlueRequest& request = g_host->glue.Request(i);
      request.moviePath = std::string(kMedia) + "maze.zcr";
      request.movieFolder = kMedia;
      request.path = g_urls[i];
      providers.resolvePath(g_host->glue.RequestHandle(i));
    }
  });
  for (int32_t i = 0; i < kFiles; ++i) whole = whole && g_host->glue.Request(i).path == g_locals[i];
  return whole;
}

void BM_ResolveTitleFiles(benchmark::State& state) {
  double module = 0;
  double floor = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double floorSeconds = FloorPass();
    floor += floorSeconds;
    double ours = 0;
    if (!ModulePass(&ours)) {
      state.SkipWithError("a request did not resolve to its local copy");
      return;
    }
    state.SetIterationTime(ours);
    module += ours;
    ratios.push_back(ours / floorSeconds);
  }
  const double runs = static_cast<double>(state.iterations());
  g_moduleSeconds = module / runs;
  g_floorSeconds = floor / runs;
  g_ratio = bench::Median(ratios);
  state.counters["files"] = kFiles;
  state.counters["floor_ms"] = g_floorSeconds * 1e3;
  state.counters["ratio_to_floor"] = g_ratio;
}

BENCHMARK(BM_ResolveTitleFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

bool SetUp() {
  g_host = bench::MakeHost();
  std::string urls = std::string("<url>") + kSite + "maze.zcr</url>";
  std::string script;
  for (int32_t i = 0; i < kFiles; ++i) {
    const std::string name = FileName(i);
    g_urls.push_back(kSite + name);
    std::string local = std::string(kMedia) + name;
    local[local.rfind('/')] = '\\';
    g_locals.push_back(local);
    g_nativeLocals.push_back(bench::Root() + "/drive_c/Zontrix/content/Games/Maze/zkpmedia/" + name);
    g_lines.push_back("path_resolve> UrlToLocalResolve " + g_urls[i] + " -> " + local + "\n");
    urls += "<url>" + g_urls[i] + "</url>";
    script += "file \"" + local + "\" \"GIF89a\"\n";
  }
  g_nativeFloorLog = bench::Root() + "/drive_c/Zontrix/FloorLog.txt";
  script = "regset \"HKCU\\Software\\zontrix.example\\zontrixviviruzay\" \"C:\\Zontrix\\\"\n" + script +
           "file \"C:\\Zontrix\\content\\Games\\Maze\\metadata.txt\" \"<urls>" + urls +
           "</urls>\"\n"
           "load \"Vaultkeep\"\n"
           "movie 1 \"C:\\Zontrix\\support\\zkpmedia\\shell.dir\"\n"
           "StartupZontrix()\n"
           "check BeginSession([#categoryname: \"Games\", #moviename: \"Maze\"]) = 1\n"
           "check exists(\"C:\\Zontrix\\MachineLog.txt\") = 1\n";
  if (!bench::RunSetUpScript(*g_host, script)) return false;
  struct stat info;
  if (stat(g_nativeLocals[0].c_str(), &info) != 0) {
    std::fprintf(stderr, "the local copies are not at %s\n", g_nativeLocals[0].c_str());
    return false;
  }
  return true;
}

void Report() {
  if (g_ratio > 0) {
    std::printf(
        "resolve_ratio_to_floor: %.2f (median per iteration; %d files resolved through the module in %.2f ms, "
        "floor %.2f ms; target at most 4)\n",
        g_ratio, static_cast<int>(kFiles), g_moduleSeconds * 1e3, g_floorSeconds * 1e3);
  }
}

void TearDown() {
  bench::EndHost(g_host);
}

const bench::Registration kProgram({nullptr, SetUp, Report, TearDown});

}  // namespace
