// What Imbrix spends on the cache media folder when it holds 10,000 files
// in 1,000 folders (bench/sandbox_tree.h), against the floor of a plain
// walk that stats every file once, measured in the same run:
// - kpimSpaceUsed("", ""), called through kemhost on the loaded module as
//   a movie calls it (target: at most 1.5 times the floor);
// - one copy of a 1 MB file into that cache as an import makes it
//   (CopyIntoSandbox: the file measured, the room check measuring the
//   whole cache against the allowance, the copy itself), against the floor
//   plus a plain copy of the same bytes (target: the copy's time above a
//   plain copy at most 2 times the floor).
// Each of five runs times both sides one right after the other; the
// closing lines give min / median / max of the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_main.h"
#include "bench/sandbox_tree.h"
#include "host/host.h"
#include "platform/files.h"
#include "sandbox/allowance.h"
#include "sandbox/errors.h"
#include "sandbox/preferences.h"

namespace {

constexpr int kRuns = 5;
constexpr size_t kCopyBytes = 1 << 20;

bench::SandboxTree g_tree;
std::unique_ptr<kemhost::Host> g_host;
std::string g_source;         // the file imported, outside the cache
std::string g_nativeSource;
std::string g_destination;    // where the copy lands, in a title's folder
std::string g_nativeDestination;
std::vector<double> g_usedRatios;
std::vector<double> g_copyRatios;

// The host's side of a copy: memory from the heap, no question (the
// allowance has no limit here, so none is asked).
class BenchSpace final : public sandbox::SpaceServices {
 public:
  int32_t AskForMoreSpace() override { return sandbox::kErrSpaceDialog; }
  void* TakeBuffer(size_t size) override { return ::operator new(size); }
  void GiveBuffer(void* buffer) override { ::operator delete(buffer); }
};

// A copy with nothing around it: the bytes read and written once.
bool PlainCopy(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
  bool ok = in && out;
  std::vector<char> buffer(sandbox::kCopyChunk);
  while (ok) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
    if (n == 0) break;
    ok = std::fwrite(buffer.data(), 1, n, out) == n;
  }
  if (out) ok = std::fclose(out) == 0 && ok;
  if (in) std::fclose(in);
  return ok;
}

void BM_SpaceUsedThroughModule(benchmark::State& state) {
  for (auto _ : state) {
    double floorAllocated = 0;
    const double floor =
        bench::Seconds([&] { bench::PlainWalk(g_tree.nativeCache, g_tree.cluster, &floorAllocated); });
    std::vector<kemhost::Value> args{kemhost::Value::String(""), kemhost::Value::String("")};
    kemhost::Value result;
    bool called = false;
    const double ours = bench::Seconds([&] { called = g_host->modules.CallByName("kpimSpaceUsed", args, &result); });
    if (!called || result.kind() != kemhost::Kind::kFloat || result.number() <= 0 ||
        floorAllocated != g_tree.allocated) {
      state.SkipWithError("a walk measured something else");
      return;
    }
    state.SetIterationTime(ours);
    g_usedRatios.push_back(ours / floor);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["ratio_to_floor"] = ours / floor;
  }
}

void BM_CopyIntoCache(benchmark::State& state) {
  BenchSpace space;
  const sandbox::SandboxSettings settings = sandbox::SandboxSettings::Defaults();
  for (auto _ : state) {
    std::remove(g_nativeDestination.c_str());
    double floorAllocated = 0;
    const double floor =
        bench::Seconds([&] { bench::PlainWalk(g_tree.nativeCache, g_tree.cluster, &floorAllocated); });
    bool plain = false;
    const double copy = bench::Seconds([&] { plain = PlainCopy(g_nativeSource, g_nativeDestination); });
    std::remove(g_nativeDestination.c_str());
    sandbox::SpaceFigures figures;
    int32_t code = -1;
    const double ours = bench::Seconds(
        [&] { code = sandbox::CopyIntoSandbox(g_source, g_destination, space, settings, &figures); });
    uint64_t size = 0;
    if (!plain || code != 0 || !platform::GetFileSize(g_destination.c_str(), &size) || size != kCopyBytes) {
      state.SkipWithError("a copy failed");
      return;
    }
    state.SetIterationTime(ours);
    g_copyRatios.push_back((ours - copy) / floor);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["copy_ms"] = copy * 1e3;
    state.counters["above_copy_to_floor"] = (ours - copy) / floor;
  }
}

BENCHMARK(BM_SpaceUsedThroughModule)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIntoCache)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);

bool SetUp() {
  if (!bench::MakeSandboxTree(&g_tree)) {
    std::fprintf(stderr, "could not make the tree\n");
    return false;
  }
  // No limit but the disk: the copy's room check measures, asks nothing.
  const sandbox::SandboxSettings settings = sandbox::SandboxSettings::Defaults();
  sandbox::Preferences prefs;
  if (sandbox::ReadPrefs(settings, &prefs) != 0) return false;
  prefs.allowance = -1;
  if (sandbox::WritePrefs(settings, prefs) != 0) return false;
  g_source = "C:\\Users\\me\\big.bin";
  g_nativeSource = bench::Root() + "/drive_c/Users/me/big.bin";
  g_destination = g_tree.cache + "title0\\f0\\big.bin";
  g_nativeDestination = g_tree.nativeCache + "/title0/f0/big.bin";
  if (!platform::CreateFolder("C:\\Users") || !platform::CreateFolder("C:\\Users\\me")) return false;
  FILE* file = platform::OpenFile(g_source.c_str(), "wb");
  if (!file) return false;
  const std::string bytes(kCopyBytes, 'b');
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);

  g_host = bench::MakeHost();
  // 10,000 files of 1 to 97 bytes in turn: 103 rounds of 4753 bytes and 1 + ... + 9.
  if (!bench::RunSetUpScript(*g_host, "load \"Imbrix\"\ncheck kpimSpaceUsed(\"\", \"\") = 489604.0\n")) return false;
  // One walk of each first, so that every run finds the tree cached alike.
  double warm = 0;
  bench::PlainWalk(g_tree.nativeCache, g_tree.cluster, &warm);
  sandbox::SpaceFigures figures;
  sandbox::MeasurePath(g_tree.cache, false, &figures);
  return true;
}

void PrintRatios(const char* what, std::vector<double> ratios, const char* target) {
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  std::printf("%s over %zu runs: min %.2f, median %.2f, max %.2f (%s; 10000 files)\n", what, ratios.size(),
              ratios.front(), ratios[ratios.size() / 2], ratios.back(), target);
}

void Report() {
  PrintRatios("kpimSpaceUsed ratio_to_floor", g_usedRatios, "target at most 1.50");
  PrintRatios("copy into the cache, (copy - plain copy) / floor", g_copyRatios, "target at most 2.00");
}

void TearDown() { bench::EndHost(g_host); }

const bench::Registration kProgram({nullptr, SetUp, Report, TearDown});

}  // namespace
