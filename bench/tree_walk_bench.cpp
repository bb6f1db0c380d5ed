// TreeSize of a tree of 10,000 files in 1,000 leaf folders (10 top folders
// of 10 folders of 10 leaves, 10 small files each) under a fresh root,
// against a baseline in the same run: a plain recursive walk of the same
// native tree with the system's own listing and a stat per file. Reports
// the ratio as the counter "ratio_to_baseline" and on a closing line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_main.h"
#include "platform/files.h"
#include "vaultkeep/database/file_utils.h"

namespace {

constexpr int kFanOut = 10;
const char* const kTop = "C:\\bench\\";

std::string g_nativeTop;
uint64_t g_expectedBytes = 0;
double g_baselineSeconds = 0;  // per walk, in the last run
double g_treeSizeSeconds = 0;

bool MakeTree() {
  if (!platform::CreateFolder("C:\\bench")) return false;
  int32_t fileNumber = 0;
  for (int a = 0; a < kFanOut; ++a) {
    const std::string top = std::string(kTop) + "Top" + std::to_string(a);
    if (!platform::CreateFolder(top.c_str())) return false;
    for (int b = 0; b < kFanOut; ++b) {
      const std::string mid = top + "\\Mid" + std::to_string(b);
      if (!platform::CreateFolder(mid.c_str())) return false;
      for (int c = 0; c < kFanOut; ++c) {
        const std::string leaf = mid + "\\Leaf" + std::to_string(c);
        if (!platform::CreateFolder(leaf.c_str())) return false;
        for (int f = 0; f < kFanOut; ++f, ++fileNumber) {
          const std::string path = leaf + "\\file" + std::to_string(f) + ".dat";
          FILE* file = platform::OpenFile(path.c_str(), "wb");
          if (!file) return false;
          const std::string bytes(static_cast<size_t>(1 + fileNumber % 61), 'x');
          std::fwrite(bytes.data(), 1, bytes.size(), file);
          std::fclose(file);
          g_expectedBytes += bytes.size();
        }
      }
    }
  }
  return true;
}

uint64_t NativeWalk(const std::string& top) {
  uint64_t total = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    if (entry.is_regular_file()) total += std::filesystem::file_size(entry.path());
  }
  return total;
}

// Seconds one call of `walk` takes; false when it missed files.
template <typename Walk>
bool TimeWalk(Walk walk, double* seconds) {
  const auto start = std::chrono::steady_clock::now();
  const uint64_t total = walk();
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(total);
  return total == g_expectedBytes;
}

// Each iteration walks the tree both ways, one right after the other, so
// that both see the same machine load; the reported time is TreeSize's.
void BM_TreeSize(benchmark::State& state) {
  double baseline = 0;
  double treeSize = 0;
  for (auto _ : state) {
    double native = 0;
    double ours = 0;
    if (!TimeWalk([] { return NativeWalk(g_nativeTop); }, &native) ||
        !TimeWalk([] { return vk::TreeSize(kTop); }, &ours)) {
      state.SkipWithError("a walk missed files");
      return;
    }
    state.SetIterationTime(ours);
    baseline += native;
    treeSize += ours;
  }
  const double walks = static_cast<double>(state.iterations());
  g_baselineSeconds = baseline / walks;
  g_treeSizeSeconds = treeSize / walks;
  state.counters["files"] = kFanOut * kFanOut * kFanOut * kFanOut;
  state.counters["baseline_ms"] = g_baselineSeconds * 1e3;
  state.counters["ratio_to_baseline"] = treeSize / baseline;
}

BENCHMARK(BM_TreeSize)->UseManualTime()->Unit(benchmark::kMillisecond);

bool SetUp() {
  g_nativeTop = bench::Root() + "/drive_c/bench";
  if (!MakeTree() || NativeWalk(g_nativeTop) != g_expectedBytes) {
    std::fprintf(stderr, "could not make the tree\n");
    return false;
  }
  return true;
}

void Report() {
  if (g_baselineSeconds > 0 && g_treeSizeSeconds > 0) {
    std::printf("ratio_to_baseline: %.2f (TreeSize %.2f ms, native walk %.2f ms, 10000 files)\n",
                g_treeSizeSeconds / g_baselineSeconds, g_treeSizeSeconds * 1e3, g_baselineSeconds * 1e3);
  }
}

const bench::Registration kProgram({nullptr, SetUp, Report, nullptr});

}  // namespace
