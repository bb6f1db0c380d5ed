// GetInfo on "movies" for all 10,000 titles of a machine (20 categories of
// 500), the fields moviename, categoryname, position and favorite, ordered
// by moviename, asked two ways in the same run: through the built
// Vaultkeep module as a host asks it (kemhost loads Vaultkeep.m32 through
// its exports, the machine starts with the machine log on, and each query
// is a call of the module's GetInfo handler with host values, its result a
// host list of property lists), and straight from a database of the same
// folder in this process (the database layer alone), by turns in each
// iteration. Reports how many times the module's call takes the database
// layer's query (the median over the iterations; target at most 2) and
// the size of the log one call writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/bench_main.h"
#include "bench/machine_folder_gen.h"
#include "host/host.h"
#include "platform/files.h"
#include "vaultkeep/database/machine_database.h"

namespace {

constexpr bench::MachineFolderShape kShape{20, 500};
constexpr int32_t kTitles = kShape.categories * kShape.titles;
const char* const kMachine = "C:\\machine\\";
const char* const kLog = "C:\\machine\\MachineLog.txt";
const char* const kFields[] = {"moviename", "categoryname", "position", "favorite"};

std::unique_ptr<kemhost::Host> g_host;
vk::TMachineDatabase* g_database = nullptr;
double g_moduleSeconds = 0;
double g_databaseSeconds = 0;
uint64_t g_logBytes = 0;
double g_ratio = 0;  // the median over the iterations

// The module's answer: a list of one property list per title, each with
// the four fields.
bool WholeAnswer(const kemhost::Value& result) {
  if (result.kind() != kemhost::Kind::kList || result.items().size() != static_cast<size_t>(kTitles)) return false;
  for (const kemhost::Value& row : result.items()) {
    if (row.kind() != kemhost::Kind::kPropList || row.props().size() != 4) return false;
  }
  return true;
}

// Each iteration asks the database layer, then the module, one right after
// the other; the reported time is the module's.
void BM_GetInfoThroughModule(benchmark::State& state) {
  TPtrGroup<TString> fields;
  for (const char* name : kFields) fields.Append(new TString(name));
  const TDataValueMap where;
  double module = 0;
  double database = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    int32_t rows = 0;
    const double databaseSeconds = bench::Seconds([&] {
      vk::TResults results;
      g_database->GetInfo(TString("movies"), fields, where, TString("moviename"), &results);
      rows = results.Count();
    });
    database += databaseSeconds;
    std::vector<kemhost::Value> args;
    args.push_back(kemhost::Value::SymbolNamed("movies"));
    kemhost::Value fieldList = kemhost::Value::NewList();
    for (const char* name : kFields) fieldList.items().push_back(kemhost::Value::SymbolNamed(name));
    args.push_back(fieldList);
    args.push_back(kemhost::Value::NewPropList());
    args.push_back(kemhost::Value::SymbolNamed("moviename"));
    platform::DeleteFile(kLog);
    kemhost::Value result;
    bool called = false;
    const double ours = bench::Seconds([&] { called = g_host->modules.CallByName("GetInfo", args, &result); });
    if (rows != kTitles || !called || !WholeAnswer(result)) {
      state.SkipWithError("a query missed titles");
      return;
    }
    state.SetIterationTime(ours);
    module += ours;
    ratios.push_back(ours / databaseSeconds);
  }
  platform::GetFileSize(kLog, &g_logBytes);
  const double runs = static_cast<double>(state.iterations());
  g_moduleSeconds = module / runs;
  g_databaseSeconds = database / runs;
  state.counters["titles"] = kTitles;
  state.counters["database_ms"] = g_databaseSeconds * 1e3;
  g_ratio = bench::Median(ratios);
  state.counters["ratio_to_database"] = g_ratio;
}

BENCHMARK(BM_GetInfoThroughModule)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

bool SetUp() {
  if (!bench::MakeMachineFolder(kMachine, kShape)) {
    std::fprintf(stderr, "could not make the machine folder\n");
    return false;
  }
  g_host = bench::MakeHost();
  // The machine as a host starts it, the log on (the machine folder in the
  // registry).
  const std::string script = std::string("regset \"HKCU\\Software\\zontrix.example\\zontrixviviruzay\" \"") +
                             kMachine +
                             "\"\n"
                             "load \"Vaultkeep\"\n"
                             "movie 1 \"C:\\machine\\support\\zkpmedia\\shell.dir\"\n"
                             "StartupZontrix()\n"
                             "check exists(\"C:\\machine\\MachineLog.txt\") = 1\n"
                             "check count(GetInfo(#movies, [#moviename], [:], #moviename)) = 10000\n";
  if (!bench::RunSetUpScript(*g_host, script)) return false;
  g_database = new vk::TMachineDatabase(TString(kMachine));
  g_database->Rescan();
  return true;
}

void Report() {
  if (g_ratio > 0) {
    std::printf(
        "module_ratio_to_database: %.2f (median per iteration; mean module GetInfo %.2f ms with a log of %llu bytes, "
        "database layer %.2f ms, 10000 titles; target at most 2)\n",
        g_ratio, g_moduleSeconds * 1e3, static_cast<unsigned long long>(g_logBytes),
        g_databaseSeconds * 1e3);
  }
}

void TearDown() {
  delete g_database;
  g_database = nullptr;
  bench::EndHost(g_host);
}

const bench::Registration kProgram({nullptr, SetUp, Report, TearDown});

}  // namespace
